// Drawing into textures, sub-textures and screenshots on the software back end.
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "RenderFixture.h"
#include "engine/render/ImageSprite.h"
#include "engine/render/SubTexture.h"
#include "tests/support/TestOutput.h"

using RenderTexture = HeadlessFrame;

TEST_F(RenderTexture, EmptyTextureIsTransparentAndTakesDrawing) {
    auto canvas = backend->createTexture(6, 4);
    EXPECT_EQ(canvas->width(), 6);
    EXPECT_EQ(canvas->height(), 4);
    engine::Bitmap before = backend->readTexture(*canvas);
    EXPECT_EQ(before.at(3, 2)[3], 0);

    auto red = backend->createTexture(solid(2, 2, 0xFF0000));
    {
        // The inner block destroys g before the canvas is read back, as in the other tests here
        // that draw into a texture.
        auto g = backend->drawInto(canvas);
        g->save();
        g->translate(4, 0);
        g->scale(1, 2);
        g->drawTexture(*red, 0, 0);  // 2 x 4 at the right
        g->restore();
        g->fillRect(0x00FF00, 0, 0, 1, 1);  // back at the origin
    }
    engine::Bitmap after = backend->readTexture(*canvas);
    EXPECT_EQ(rgbAt(after, 0, 0), 0x00FF00u);
    EXPECT_EQ(after.at(2, 2)[3], 0);
    // Row 3 is red only if the vertical scale of 2 was applied, since the picture itself has two
    // rows.
    EXPECT_EQ(rgbAt(after, 4, 3), 0xFF0000u);
    EXPECT_EQ(after.at(5, 3)[3], 255);
}

TEST_F(RenderTexture, TurnedFrameRenderedIntoItsOwnTexture) {
    // The upright 2 x 3 picture stored turned clockwise as 3 x 2 at (1, 1).
    const std::uint32_t up[3][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}, {0xFF00FF, 0x00FFFF}};
    // The grey around the picture makes a sample taken one pixel off show up as a wrong colour.
    engine::Bitmap atlas = solid(5, 4, 0x808080);
    // A clockwise turn moves upright row r to column 2 - r. The red top left pixel, up[0][0], is
    // therefore stored at j = 2, i = 0, which is (3, 1) in the atlas.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) put(atlas, 1 + j, 1 + i, up[2 - j][i]);
    auto tex = backend->createTexture(atlas);
    auto own = backend->createTexture(2, 3);
    {
        auto g = backend->drawInto(own);
        // Together the two calls send a stored point (u, v) to (v, 3 - u). Red covers u from 2 to
        // 3 and v from 0 to 1, so it lands in the top left pixel again. Without the shift the
        // picture would lie above the texture.
        g->translate(0, 3);
        g->rotate(-90);
        g->drawSubTexture(*tex, 0, 0, 1, 1, 3, 2);
    }
    engine::Bitmap b = backend->readTexture(*own);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(rgbAt(b, c, r), up[r][c]) << r << "," << c;
}

TEST_F(RenderTexture, PatternIntoATextureIsCutAtTheEdge) {
    engine::Bitmap tile(2, 1);
    put(tile, 0, 0, 0xFF0000);
    put(tile, 1, 0, 0x0000FF);
    auto t = backend->createTexture(tile);
    auto canvas = backend->createTexture(8, 2);
    {
        auto g = backend->drawInto(canvas);
        // Five columns hold two and a half tiles, so the last one, x = 4, is red again.
        g->drawPattern(*t, 0, 0, 5, 2);
        // A width of zero or less draws nothing, so columns 6 and 7 stay transparent.
        g->drawPattern(*t, 6, 0, 0, 2);
        g->drawPattern(*t, 6, 0, -4, 2);
    }
    engine::Bitmap b = backend->readTexture(*canvas);
    // Row 1 shows that the tile, one pixel high, also repeats downwards.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(rgbAt(b, x, 1), x % 2 ? 0x0000FFu : 0xFF0000u) << x;
    for (int x = 5; x < 8; ++x) EXPECT_EQ(b.at(x, 0)[3], 0) << x;
}

TEST_F(RenderTexture, DrawingIntoAViewStaysInsideIt) {
    auto canvas = backend->createTexture(8, 8);
    auto view = engine::SubTexture::make(canvas, 2, 2, 3, 3);
    {
        auto g = backend->drawInto(view);
        // Far larger than the view, which covers pixels 2 to 4 of the canvas both ways. Both (1,
        // 1) and (5, 5) lie just outside and must stay empty.
        g->fillRect(0x00FF00, -10, -10, 100, 100);
    }
    engine::Bitmap b = backend->readTexture(*canvas);
    EXPECT_EQ(rgbAt(b, 2, 2), 0x00FF00u);
    EXPECT_EQ(rgbAt(b, 4, 4), 0x00FF00u);
    EXPECT_EQ(b.at(1, 1)[3], 0);
    EXPECT_EQ(b.at(5, 5)[3], 0);
    EXPECT_EQ(backend->readTexture(*view).width, 3);
}

TEST_F(RenderTexture, SubTexturesClampAndNest) {
    auto base = backend->createTexture(solid(10, 6, 0));
    auto a = engine::SubTexture::make(base, 2, 1, 6, 4);
    auto b = engine::SubTexture::make(a, 3, 2, 10, 10);  // clamped into a
    // Starting at (3, 2) inside a 6 x 4 view leaves 3 x 2. The offsets add up to (2 + 3, 1 + 2) =
    // (5, 3) in base.
    EXPECT_EQ(b->width(), 3);
    EXPECT_EQ(b->height(), 2);
    EXPECT_EQ(b->sourceX(), 5);
    EXPECT_EQ(b->sourceY(), 3);
    // A view of a view refers straight to the base texture, not to the view between.
    EXPECT_EQ(&b->source(), base.get());
    // From -4 to 2 only two columns overlap base. Row 20 is below its 6 rows, so the height
    // becomes 0 instead of an error.
    auto off = engine::SubTexture::make(base, -4, 20, 6, 2);
    EXPECT_EQ(off->width(), 2);
    EXPECT_EQ(off->height(), 0);
}

TEST_F(RenderTexture, CanvasDrawsInterleaveWithTheFrameInOrder) {
    // A frame batch waiting when a canvas draws must not be lost or reordered.
    auto red = backend->createTexture(solid(4, 4, 0xFF0000));
    auto canvas = backend->createTexture(4, 4);
    engine::Graphics& g = backend->beginFrame();
    g.drawTexture(*red, 0, 0);
    {
        auto c = backend->drawInto(canvas);
        c->fillRect(0x0000FF, 0, 0, 4, 4);
    }
    // The canvas covers pixels 2 to 5 and comes after the red square, so it wins at (3, 3), where
    // both lie.
    g.drawTexture(*canvas, 2, 2);
    backend->endFrame();
    frame = backend->readFrame();
    EXPECT_EQ(px(0, 0), 0xFF0000u);
    EXPECT_EQ(px(3, 3), 0x0000FFu);
    EXPECT_EQ(px(5, 5), 0x0000FFu);
}

TEST_F(RenderTexture, BitmapTexturesAreNotDrawableAndBadBitmapsFail) {
    auto t = backend->createTexture(solid(2, 2, 0));
    // Only textures created by size alone take drawing; this one came from a bitmap.
    EXPECT_THROW(backend->drawInto(t), std::invalid_argument);
    engine::Bitmap broken(4, 4);
    // The pixel data no longer matches the 4 x 4 size.
    broken.pixels.resize(3);
    EXPECT_THROW(backend->createTexture(broken), std::invalid_argument);
    auto empty = backend->createTexture(0, 5);
    EXPECT_EQ(empty->width(), 0);
    backend->drawInto(empty)->fillRect(0xFFFFFF, 0, 0, 1, 1);  // draws nothing, no error
}

TEST_F(RenderTexture, ScreenshotWritesTheFrameAsPng) {
    root->add<engine::ImageSprite>(backend->createTexture(solid(3, 3, 0x3366CC))).setXY(5, 6);
    render();
    const std::string path = gametest::testOutputDir() + "/shot.png";
    std::string error;
    ASSERT_TRUE(backend->screenshot(path, error)) << error;
    SDL_Surface* s = IMG_Load(path.c_str());
    // Stops before the null surface would be used below.
    ASSERT_NE(s, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in the order red, green, blue, alpha, whatever format the loader
    // picked for the file.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 64);
    // Row 6, column 5, where the sprite starts. Rows are pitch bytes apart, which may be more than
    // 64 * 4.
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + 6 * rgba->pitch + 5 * 4;
    EXPECT_EQ(p[0], 0x33);
    EXPECT_EQ(p[1], 0x66);
    EXPECT_EQ(p[2], 0xCC);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    std::remove(path.c_str());

    // A path that cannot be written returns false and names the path in error.
    EXPECT_FALSE(backend->screenshot("/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST(NullRenderTexture, TexturesOnlyCountDraws) {
    engine::NullBackend null;
    auto t = null.createTexture(12, 7);
    EXPECT_EQ(t->width(), 12);
    auto g = null.drawInto(t);
    // Drawing a texture into itself does not matter here, as the null context only counts the
    // call.
    g->drawTexture(*t, 0, 0);
    g->fillRect(0, 0, 0, 1, 1);
    EXPECT_EQ(static_cast<engine::NullGraphics&>(*g).draws, 2);
}

TEST(TexturesOutliveTheBackEnd, WithoutHarm) {
    engine::Options o;
    o.headless = true;
    auto backend = std::make_unique<engine::SdlBackend>(o, 16, 16);
    auto t = backend->createTexture(4, 4);
    auto b = backend->createTexture(HeadlessFrame::solid(2, 2, 0));
    // Both kinds of texture, one drawable and one from a bitmap, are still held at this point.
    // They must keep their size and be released later without needing the back end.
    backend.reset();
    EXPECT_EQ(t->width(), 4);
    t.reset();
    b.reset();
}
