// Scene trees drawn by the software back end, checked pixel by pixel.
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/FillSprite.h"
#include "engine/render/ImageSprite.h"
#include "engine/render/PatternSprite.h"
#include "engine/render/SubTexture.h"

using engine::Entity;
using engine::FillSprite;

namespace {

// Packed 0xRRGGBB, as px returns them. Black doubles as the background, so it means that nothing
// was drawn there.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0;

// The position is local to the parent. Returning the entity lets a test nest further fills below
// it.
Entity& fill(Entity& parent, std::uint32_t rgb, double x, double y, double w, double h) {
    Entity& e = parent.addChild();
    e.add<FillSprite>(rgb, w, h).setXY(x, y);
    return e;
}

// Draws an atlas frame stored turned 90 degrees clockwise, as sprite sheets do.
class TurnedFrame : public engine::Sprite {
public:
    // The rectangle is measured in the atlas, so its width is the height of the upright picture
    // and its height the width.
    TurnedFrame(std::shared_ptr<engine::Texture> atlas, engine::Rect stored) : atlas_(std::move(atlas)), r_(stored) {}
    void draw(engine::Graphics& g) override {
        // The quarter turn sends a stored point (u, v) to (v, -u), which lies above the origin;
        // the translation by the stored width brings it down to (v, w - u). The translation must
        // come before the turn, since later calls act in the space set up by earlier ones.
        g.save();
        g.translate(0, r_.w);
        g.rotate(-90);
        g.drawSubTexture(*atlas_, 0, 0, r_.x, r_.y, r_.w, r_.h);
        g.restore();
    }

private:
    std::shared_ptr<engine::Texture> atlas_;
    engine::Rect r_;
};

}  // namespace

using SpriteDraw = HeadlessFrame;

// Green covers 5..15 and blue 10..20, so (12, 12) lies in both and tells which child came last.
TEST_F(SpriteDraw, OwnPictureFirstThenChildrenInOrder) {
    Entity& parent = fill(*root, kRed, 0, 0, 20, 20);
    fill(parent, kGreen, 5, 5, 10, 10);
    fill(parent, kBlue, 10, 10, 10, 10);
    render();
    EXPECT_EQ(px(2, 2), kRed);
    EXPECT_EQ(px(7, 7), kGreen);
    EXPECT_EQ(px(12, 12), kBlue);  // the later child covers the earlier one
    EXPECT_EQ(px(25, 25), kBlack);
}

// The child would cover 4..44, so only the scissor limits it. Pixels (13, 9) and (14, 5) check
// both sides of the right edge, and (5, 10) is the first row below.
TEST_F(SpriteDraw, ScissorClipsChildrenInWindowPixels) {
    Entity& clip = root->addChild();
    auto& s = clip.add<engine::Sprite>();
    s.setXY(4, 4).setScale(2);
    s.scissor = engine::Rect{0, 0, 5, 3};  // 10 x 6 window pixels from (4, 4)
    fill(clip, kGreen, 0, 0, 20, 20);
    render();
    EXPECT_EQ(px(4, 4), kGreen);
    EXPECT_EQ(px(13, 9), kGreen);
    EXPECT_EQ(px(14, 5), kBlack);
    EXPECT_EQ(px(5, 10), kBlack);
    EXPECT_EQ(px(3, 3), kBlack);
}

// The child has alpha 1 and lies outside its parent's square, so it can disappear only if the
// whole subtree is skipped.
TEST_F(SpriteDraw, HiddenOrTransparentSpritePrunesItsSubtree) {
    struct Case {
        const char* name;
        double alpha;
        bool visible;
        bool drawn;
    } cases[] = {{"alpha 0", 0, true, false},
                 {"alpha below 0", -0.5, true, false},
                 {"hidden", 1, false, false},
                 {"shown", 1, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so squares from the case before cannot show.
        root = std::make_unique<Entity>("root");
        Entity& parent = fill(*root, kRed, 0, 0, 4, 4);
        parent.sprite()->setAlpha(c.alpha);
        parent.sprite()->visible = c.visible;
        Entity& child = fill(parent, kGreen, 10, 10, 4, 4);
        child.sprite()->setAlpha(1);
        render();
        EXPECT_EQ(px(1, 1), c.drawn ? kRed : kBlack);
        EXPECT_EQ(px(11, 11), c.drawn ? kGreen : kBlack);
    }
}

// Over (100, 0, 0), half alpha gives 100/2 + 40/2 = 70 for red, add gives 100 + 40 = 140, and
// multiply gives 100 * 40 / 255, about 16. The tolerance of 2 leaves room for the renderer's
// rounding.
TEST_F(SpriteDraw, BlendModes) {
    struct Case {
        const char* name;
        engine::BlendMode mode;
        double alpha;
        int r, g, b;
    } cases[] = {
        {"normal", engine::BlendMode::Normal, 1, 40, 80, 160},
        {"normal at half alpha", engine::BlendMode::Normal, 0.5, 70, 40, 80},
        {"add brightens", engine::BlendMode::Add, 1, 140, 80, 160},
        {"multiply darkens", engine::BlendMode::Multiply, 1, 16, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = std::make_unique<Entity>("root");
        fill(*root, 0x640000, 0, 0, 8, 8);  // (100, 0, 0)
        Entity& top = fill(*root, 0x2850A0, 0, 0, 8, 8);  // (40, 80, 160)
        top.sprite()->blendMode = c.mode;
        top.sprite()->setAlpha(c.alpha);
        render();
        const std::uint8_t* p = frame.at(4, 4);
        EXPECT_NEAR(p[0], c.r, 2);
        EXPECT_NEAR(p[1], c.g, 2);
        EXPECT_NEAR(p[2], c.b, 2);
    }
}

// Said once, when the renderer starts, not with each draw in play.
TEST_F(SpriteDraw, ScreenFallsBackToAddAndSaysSoAtStart) {
    // Static so that the hook, a lambda without captures, can reach it; cleared because a static
    // keeps its lines if the test is repeated in one process.
    static std::vector<std::string> lines;
    lines.clear();
    engine::setLogHook([](engine::LogLevel, const std::string& m) { lines.push_back(m); });
    engine::setLogQuiet(true);
    engine::Options o;
    o.headless = true;
    // Made only after the hook is in place, since the message is expected while the renderer
    // starts.
    backend = std::make_unique<engine::SdlBackend>(o, 64, 64);
    fill(*root, 0x640000, 0, 0, 8, 8);
    // Two screen sprites drawn in two frames make four screen draws, yet only one line may mention
    // it. Adding 0x20 twice lifts red from 100 to 164 and green from 0 to 64.
    for (int i = 0; i < 2; ++i) fill(*root, 0x202020, 0, 0, 8, 8).sprite()->blendMode = engine::BlendMode::Screen;
    render();
    render();
    // The hook and the quiet flag are global, so both are put back for the tests that follow.
    engine::setLogHook(nullptr);
    engine::setLogQuiet(false);
    int said = 0;
    for (auto& l : lines) said += l.find("screen") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_GT(frame.at(4, 4)[0], 100);  // brighter than the red below
    EXPECT_GT(frame.at(4, 4)[1], 0);
}

TEST_F(SpriteDraw, RotatedAtlasRectangleLandsUpright) {
    // The upright picture, 2 wide and 3 high, six colours.
    const std::uint32_t up[3][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}, {0xFF00FF, 0x00FFFF}};
    // Stored turned clockwise at (2, 1): 3 wide, 2 high.
    engine::Bitmap atlas = solid(8, 8, 0x808080);
    // Turning clockwise makes the upright left column, read from the bottom up, the stored top
    // row: magenta, blue, red. Hence row 2 - j of the upright picture goes to stored column j. The
    // grey around it would show if a neighbouring pixel were taken.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) put(atlas, 2 + j, 1 + i, up[2 - j][i]);
    auto tex = backend->createTexture(atlas);
    Entity& e = root->addChild();
    e.add<TurnedFrame>(tex, engine::Rect{2, 1, 3, 2}).setXY(10, 10);
    render();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(px(10 + c, 10 + r), up[r][c]) << "row " << r << " col " << c;
    // Just right of and just below the 2 x 3 picture; drawn as stored, 3 wide, it would reach (12,
    // 10).
    EXPECT_EQ(px(12, 10), kBlack);
    EXPECT_EQ(px(10, 13), kBlack);
}

TEST_F(SpriteDraw, FlippedAndTurnedImagesKeepTheirPixels) {
    // 3 x 2: red green blue over yellow magenta cyan.
    const std::uint32_t pic[2][3] = {{kRed, kGreen, kBlue}, {0xFFFF00, 0xFF00FF, 0x00FFFF}};
    engine::Bitmap b(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) put(b, x, y, pic[y][x]);
    auto tex = backend->createTexture(b);
    auto& mirrored = root->addChild().add<engine::ImageSprite>(tex);
    // A negative scale flips about the sprite's own origin, so the picture extends to the left of
    // x. Its origin must therefore be 13 for it to begin at 10.
    mirrored.setXY(13, 10).setScaleXY(-1, 1);  // spans x 10..13, mirrored
    auto& upsideDown = root->addChild().add<engine::ImageSprite>(tex);
    upsideDown.setXY(23, 22).setRotation(180);  // spans 20..23 x 20..22
    render();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Picture column 0 covers local 0..1, which lands on window 12..13, hence pixel 12 -
            // x. The half turn does the same from (23, 22) on both axes, giving 22 - x and 21 - y.
            EXPECT_EQ(px(12 - x, 10 + y), pic[y][x]) << "mirrored " << x << "," << y;
            EXPECT_EQ(px(22 - x, 21 - y), pic[y][x]) << "turned " << x << "," << y;
        }
}

TEST_F(SpriteDraw, ImageOfASubRectangleShowsOnlyThatRectangle) {
    engine::Bitmap atlas = solid(8, 4, kRed);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) put(atlas, x, y, kGreen);
    auto tex = backend->createTexture(atlas);
    auto& img = root->addChild().add<engine::ImageSprite>(tex, engine::Rect{4, 0, 4, 4});
    // The natural width is that of the rectangle, not the 8 pixels of the atlas.
    EXPECT_EQ(img.naturalWidth(), 4);
    // Begins at atlas column 2, so its columns are atlas 2 to 5: two red, then two green.
    auto view = engine::SubTexture::make(tex, 2, 0, 4, 4);  // half red, half green
    auto& whole = root->addChild().add<engine::ImageSprite>(view);
    whole.setXY(0, 10);
    render();
    EXPECT_EQ(px(0, 0), kGreen);
    EXPECT_EQ(px(3, 3), kGreen);
    EXPECT_EQ(px(4, 0), kBlack);
    EXPECT_EQ(px(1, 10), kRed);
    EXPECT_EQ(px(2, 10), kGreen);
    EXPECT_EQ(px(4, 10), kBlack);
}

TEST_F(SpriteDraw, PatternRepeatsAndIsCutAtTheEdge) {
    // Three columns of colour, two rows: the second row darker.
    engine::Bitmap b(3, 2);
    const std::uint32_t cols[3] = {kRed, kGreen, kBlue};
    for (int x = 0; x < 3; ++x) {
        put(b, x, 0, cols[x]);
        // Halving the packed value moves the low bit of one channel into the top of the next; the
        // mask clears it. For red, 0xFF0000 / 2 is 0x7F8000, and the mask leaves 0x7F0000.
        put(b, x, 1, cols[x] / 2 & 0x7F7F7F);
    }
    auto tex = backend->createTexture(b);
    // An 8 x 3 area of 3 x 2 tiles needs three tiles across, the last cut to 2 pixels, and two
    // down, the last cut to 1.
    root->addChild().add<engine::PatternSprite>(tex, 8, 3).setXY(1, 1);
    render();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t want = (y % 2 == 0) ? cols[x % 3] : (cols[x % 3] / 2 & 0x7F7F7F);
            EXPECT_EQ(px(1 + x, 1 + y), want) << x << "," << y;
        }
    EXPECT_EQ(px(9, 1), kBlack);
    EXPECT_EQ(px(1, 4), kBlack);
    EXPECT_EQ(backend->lastGeometryCalls(), 1);  // one texture: one batch
    EXPECT_EQ(backend->lastQuads(), 6);          // 3 across, 2 down

    // An empty or negative size must draw nothing. The -1e30 is beyond the range of the integer
    // types, so it must not be turned into a tile count.
    for (auto [w, h] : {std::pair{0.0, 5.0}, {5.0, 0.0}, {-3.0, 5.0}, {5.0, -1e30}}) {
        root = std::make_unique<Entity>("root");
        root->addChild().add<engine::PatternSprite>(tex, w, h);
        render();
        EXPECT_EQ(backend->lastQuads(), 0) << w << " x " << h;
    }
}

TEST_F(SpriteDraw, PixelSnappingRoundsPositionsUnlessTurnedOff) {
    for (bool snap : {true, false}) {
        SCOPED_TRACE(snap ? "snapping" : "not snapping");
        root = std::make_unique<Entity>("root");
        // The scale on the parent separates the two spaces: 0.6 is rounded to 1 in local units and
        // then scaled to 4. Rounding the window position 2.4 to 2 instead would leave pixel 3
        // green.
        root->add<engine::Sprite>().setScale(4);
        Entity& dot = fill(*root, kGreen, 0.6, 0, 1, 1);
        dot.sprite()->pixelSnapping = snap;
        render();
        // Snapped: local x 1, window 4..8. Not snapped: window 2.4..6.4.
        EXPECT_EQ(px(3, 1), snap ? kBlack : kGreen);
        EXPECT_EQ(px(7, 1), snap ? kGreen : kBlack);
    }
}

TEST_F(SpriteDraw, ConsecutiveDrawsOfOneTextureAreOneBatch) {
    auto a = backend->createTexture(solid(2, 2, kRed));
    auto b = backend->createTexture(solid(2, 2, kGreen));
    for (int i = 0; i < 3; ++i) root->addChild().add<engine::ImageSprite>(a).setXY(i * 3, 0);
    root->addChild().add<engine::ImageSprite>(b).setXY(0, 3);
    // A view into b uses the same underlying texture, so it joins b's call: one call for red and
    // one for green.
    root->addChild().add<engine::ImageSprite>(engine::SubTexture::make(b, 0, 0, 1, 1)).setXY(3, 3);
    root->addChild().add<engine::ImageSprite>(a).setXY(20, 20);
    render();
    EXPECT_EQ(backend->lastQuads(), 6);
    // The last red square covers nothing drawn since the first three: it joins their call.
    EXPECT_EQ(backend->lastGeometryCalls(), 2);
    EXPECT_EQ(px(20, 20), kRed);
    EXPECT_EQ(px(0, 3), kGreen);
}

// A picture joins an earlier call of its texture only past calls that touch
// none of its pixels (a pixel to spare): what each pixel shows stays in order.
TEST_F(SpriteDraw, APictureOverAnotherKeepsItsPlaceInTheOrder) {
    // The first red covers 0..2 and the green 2..6, each in its own call. At (3, 3) the second red
    // overlaps the green. At (6, 6) it only meets its corner, but the spare pixel still forces a
    // third call. At (30, 30) it can join the first.
    struct Case {
        const char* what;
        double x, y;   // the second red square
        long calls;
        bool redOnTop;  // at (4, 4)
    };
    const Case cases[] = {
        {"over the green one", 3, 3, 3, true},
        {"a pixel beside it", 6, 6, 3, false},
        {"far from it", 30, 30, 2, false},
    };
    for (const Case& c : cases) {
        root = std::make_unique<engine::Entity>("root");
        auto a = backend->createTexture(solid(2, 2, kRed));
        auto b = backend->createTexture(solid(4, 4, kGreen));
        root->addChild().add<engine::ImageSprite>(a).setXY(0, 0);
        root->addChild().add<engine::ImageSprite>(b).setXY(2, 2);
        root->addChild().add<engine::ImageSprite>(a).setXY(c.x, c.y);
        render();
        EXPECT_EQ(backend->lastGeometryCalls(), c.calls) << c.what;
        EXPECT_EQ(px(4, 4), c.redOnTop ? kRed : kGreen) << c.what;
        EXPECT_EQ(px(0, 0), kRed) << c.what;
    }
}
