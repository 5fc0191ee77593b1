// Drawing frames, frame textures and frame images on the software renderer.
#include <gtest/gtest.h>

#include "SheetTestKit.h"
#include "engine/services/AssetError.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"

namespace {

// The upright 2 x 3 picture of the turned frame, by row.
const std::uint32_t kUp[3][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}, {0xFF00FF, 0x00FFFF}};

// Atlas 16 x 8: the picture stored turned clockwise as 3 x 2 at (4, 0), a
// blue 4 x 4 block at (8, 0); grey elsewhere.
engine::Bitmap atlasBitmap() {
    engine::Bitmap b(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) kit::put(b, x, y, 0x808080);
    // Turning clockwise makes the top row the rightmost column: upright row r, column c lands at x
    // = 4 + (2 - r), y = c. So kUp[0][0] is stored at (6, 0) and kUp[2][1] at (4, 1).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) kit::put(b, 4 + (2 - r), c, kUp[r][c]);
    for (int y = 0; y < 4; ++y)
        for (int x = 8; x < 12; ++x) kit::put(b, x, y, 0x0000FF);
    return b;
}

// w and h are the stored, turned size, while oX, oY, oW and oH describe the upright frame: a 2 x 3
// picture at (1, 2) inside a 4 x 6 box.
const char* kTurnedSheet =
    "<sheet anchorX=\"2\" anchorY=\"3\">"
    "<f n=\"spin/0.png\" x=\"4\" y=\"0\" w=\"3\" h=\"2\" r=\"y\" oX=\"1\" oY=\"2\" oW=\"4\" oH=\"6\"/>"
    "</sheet>";
const char* kHalfSheet =
    "<sheet scale=\"2\" anchorX=\"10\">"
    "<f n=\"run/0.png\" x=\"8\" y=\"0\" w=\"4\" h=\"4\" oX=\"4\" oW=\"8\" oH=\"4\"/>"
    "</sheet>";

class SheetImage : public HeadlessApp {
public:
    // gtest builds a new fixture for each test, so files a test adds to the pack do not reach the
    // next one.
    void SetUp() override {
        HeadlessApp::SetUp();
        atlas = texture(atlasBitmap());
        pack = std::make_shared<engine::AssetPack>("menu");
        pack->addFile("spin.xml", kTurnedSheet);
        pack->addTexture("spin", atlas);
        pack->addFile("half.xml", kHalfSheet);
        pack->addTexture("half", atlas);
        engine::Bitmap bg(5, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) kit::put(bg, x, y, 0xFFFF00);
        pack->addTexture("bg", texture(bg));
        factory = std::make_unique<MovieFactory>(pack);
    }
    void TearDown() override {
        // The factory and its sheets are let go before the base class tears down; atlas and pack
        // stay until the fixture object is destroyed.
        factory.reset();
        HeadlessApp::TearDown();
    }
    // The entity takes over the sprite, so the caller's pointer is empty afterwards and the
    // returned reference is good only as long as the entity keeps the component.
    template <class T>
    T& show(std::unique_ptr<T> sprite, double x, double y) {
        T& s = static_cast<T&>(scene->addChild().add(std::move(sprite)));
        s.setXY(x, y);
        return s;
    }
    // How many pixels in [x0, x1) x [y0, y1) are not black.
    int litIn(int x0, int y0, int x1, int y1) const {
        // Black counts as nothing drawn, so this works only with test colours other than black,
        // the grey around the atlas pictures included.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += px(x, y) != 0;
        return n;
    }

    std::shared_ptr<engine::Texture> atlas;
    std::shared_ptr<engine::AssetPack> pack;
    std::unique_ptr<MovieFactory> factory;
};

}  // namespace

TEST_F(SheetImage, TurnedTrimmedFrameDrawsUprightAtItsOffsetAroundTheAnchor) {
    show(factory->getMovie("spin"), 20, 20);
    render();
    // Untrimmed box from (18, 17); the stored pixels at offset (1, 2) inside it.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(px(19 + c, 19 + r), kUp[r][c]) << r << "," << c;
    // Six lit pixels are the 2 x 3 picture alone: the trimmed border draws nothing and no grey
    // from the neighbouring atlas cells gets in.
    EXPECT_EQ(litIn(10, 10, 30, 30), 6);
}

TEST_F(SheetImage, ScaledSheetStartsAtOffsetTimesScaleLessAnchor) {
    // scale 2, anchor (10, 0), oX 4: the drawing starts 2 - 10 = -8 pixels from the origin.
    show(factory->getMovie("half"), 20, 10);
    render();
    EXPECT_EQ(px(12, 10), 0x0000FFu);
    EXPECT_EQ(px(13, 11), 0x0000FFu);
    // The 4 x 4 block is halved to 2 x 2, covering x 12 to 13 and y 10 to 11.
    EXPECT_EQ(litIn(0, 0, 40, 30), 4);
}

TEST_F(SheetImage, FrameTextureIsTheUntrimmedUprightFrameRenderedOnce) {
    auto a = factory->getMovie("spin");
    auto b = factory->getMovie("spin");
    auto tex = a->getTexture("spin/0");
    ASSERT_EQ(tex->width(), 4);
    ASSERT_EQ(tex->height(), 6);
    // Pointer equality shows that the rendered texture is shared by the sprites of one sheet, and
    // that getImage hands out the same one.
    EXPECT_EQ(b->getTexture("spin/0"), tex);
    EXPECT_EQ(a->getImage("spin/0")->get_subTexture(), tex);
    engine::Bitmap got = backend->readTexture(*tex);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            // Offset (1, 2) plus the 2 x 3 picture gives columns 1 to 2 and rows 2 to 4; the rest
            // of the box must stay transparent, not black.
            const bool inside = x >= 1 && x < 3 && y >= 2 && y < 5;
            if (inside)
                EXPECT_EQ(kit::rgb(got, x, y), kUp[y - 2][x - 1]) << x << "," << y;
            else
                EXPECT_EQ(kit::alphaAt(got, x, y), 0) << x << "," << y;
        }

    // At 1/scale, without the anchor.
    auto half = factory->getMovie("half")->getTexture("run/0");
    // 8 x 4 untrimmed at scale 2 gives 4 x 2, and oX 4 becomes column 2. If the anchor of 10 were
    // applied, the picture would fall off the left edge.
    ASSERT_EQ(half->width(), 4);
    ASSERT_EQ(half->height(), 2);
    engine::Bitmap h = backend->readTexture(*half);
    EXPECT_EQ(kit::alphaAt(h, 1, 0), 0);
    EXPECT_EQ(kit::rgb(h, 2, 0), 0x0000FFu);
    EXPECT_EQ(kit::rgb(h, 3, 1), 0x0000FFu);
}

TEST_F(SheetImage, FrameTooSmallForItsScaleGivesAnEmptyTexture) {
    // 3 pixels at scale 4 make 0.75, which comes out as size 0 instead of being rounded up or
    // raising an error.
    pack->addFile("dot.xml", "<s scale=\"4\"><f n=\"dot/0.png\" x=\"8\" w=\"3\" h=\"3\"/></s>");
    pack->addTexture("dot", atlas);
    auto tex = MovieFactory(pack).getMovie("dot")->getTexture("dot/0");
    EXPECT_EQ(tex->width(), 0);
    EXPECT_EQ(tex->height(), 0);
}

// Sizes no texture can have stay within bounds instead of overflowing.
TEST_F(SheetImage, FrameSizesBeyondAnyTextureAreBounded) {
    // 3 / 1e-300 is about 3e300, far beyond what an int can hold, so the size has to be limited
    // before it is converted.
    pack->addFile("odd.xml",
                  "<s scale=\"1e-300\"><f n=\"tiny/0.png\" w=\"3\" h=\"3\"/></s>");
    pack->addTexture("odd", atlas);
    auto tex = MovieFactory(pack).getMovie("odd")->getTexture("tiny/0");
    EXPECT_LE(tex->width(), 16384);
    EXPECT_LE(tex->height(), 16384);
    // Only the stored 2 x 2 cell has to fit the atlas; the untrimmed height may be any int, so it
    // reaches the texture size unchecked by the reader.
    pack->addFile("wide.xml", "<s><f n=\"wide/0.png\" r=\"y\" w=\"2\" h=\"2\" oW=\"2\" oH=\"2147483647\"/></s>");
    pack->addTexture("wide", atlas);
    auto wide = MovieFactory(pack).getMovie("wide")->getTexture("wide/0");
    EXPECT_LE(wide->height(), 16384);
}

TEST_F(SheetImage, ImagesAndTexturesFallBackToThePacksPlainImages) {
    auto s = factory->getMovie("spin");
    // The sheet has no frame of this name, so the pack's own texture comes back, not a rendered
    // copy.
    EXPECT_EQ(s->getTexture("bg"), pack->getTexture("bg"));
    auto image = s->getImage("bg");
    EXPECT_EQ(image->naturalWidth(), 5);
    EXPECT_EQ(image->naturalHeight(), 3);
    show(std::move(image), 30, 30);
    render();
    EXPECT_EQ(px(30, 30), 0xFFFF00u);
    EXPECT_EQ(px(34, 32), 0xFFFF00u);
    EXPECT_EQ(litIn(25, 25, 40, 40), 15);

    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one braced list.
    for (auto fetch : {+[](SheetSprite& sp) { (void)sp.getImage("nope/none"); },
                       +[](SheetSprite& sp) { (void)sp.getTexture("nope/none"); }}) {
        try {
            fetch(*s);
            ADD_FAILURE() << "no error";
        } catch (const engine::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("\"nope/none\""), std::string::npos) << e.what();
        }
    }
}

TEST_F(SheetImage, FrameImageKeepsTrimAndAnchorAndFollowsItsRecord) {
    auto s = factory->getMovie("half");
    auto image = s->getImage("run/0");
    // Untrimmed size in atlas pixels, not divided by the sheet's scale.
    EXPECT_EQ(image->naturalWidth(), 8);
    EXPECT_EQ(image->naturalHeight(), 4);
    // The sizes are read from the current record each time, so exchanging info on a finished image
    // changes its size and its drawing at once.
    image->info = factory->getMovie("spin")->symbol->findImage("spin/0");
    EXPECT_EQ(image->naturalWidth(), 4);
    EXPECT_EQ(image->naturalHeight(), 6);
    show(std::move(image), 20, 20);
    render();
    // The new record brings its own anchor and trim: 20 - 2 + 1 = 19 across and 20 - 3 + 2 = 19
    // down.
    EXPECT_EQ(px(19, 19), kUp[0][0]);
    EXPECT_EQ(litIn(10, 10, 30, 30), 6);
}

TEST_F(SheetImage, CoverImage) {
    EXPECT_EQ(TextureImage::CoverImage(nullptr), nullptr);

    auto frame = factory->getMovie("spin")->getImage("spin/0");
    // The address is noted before ownership moves on; it serves for comparison only, since the
    // returned image is gone at the end of the next statement.
    TextureImage* raw = frame.get();
    EXPECT_EQ(TextureImage::CoverImage(std::move(frame)).get(), raw);

    // The 2 x 2 part chosen here is not carried over: the record made for a plain image spans the
    // whole 5 x 3 texture.
    auto plain = std::make_unique<engine::ImageSprite>(pack->getTexture("bg"), engine::Rect{1, 1, 2, 2});
    auto covered = TextureImage::CoverImage(std::move(plain));
    ASSERT_NE(covered, nullptr);
    const ItemSymbol& r = *covered->info;
    EXPECT_EQ(r.name, "image2");
    EXPECT_EQ(r.texture, pack->getTexture("bg"));
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height, r.originalW, r.originalH, r.offsetX, r.anchorX}),
              (std::vector<int>{0, 0, 5, 3, 5, 3, 0, 0}));
    EXPECT_FALSE(r.rotated);
    EXPECT_DOUBLE_EQ(r.scaleV, 1);
    EXPECT_EQ(covered->naturalWidth(), 5);
}
