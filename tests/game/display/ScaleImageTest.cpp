// Nine-slice panels rendered on the software back end.
#include <gtest/gtest.h>

#include "../movie/SheetTestKit.h"
#include "game/display/ScaleImage.h"

namespace {

// Colour of piece (row, column) of the source.
std::uint32_t pieceColour(int r, int c) {
    static const std::uint32_t k[3][3] = {
        {0x800000, 0x008000, 0x000080}, {0x808000, 0x800080, 0x008080}, {0xC04000, 0x40C000, 0x4000C0}};
    return k[r][c];
}
constexpr std::uint32_t kMark = 0xFFFFFF;

// A W x H source cut at the given column and row edges, each piece in its
// own colour with a white mark at its top-left pixel.
engine::Bitmap source(int W, int H, const int cols[4], const int rows[4]) {
    engine::Bitmap b(W, H);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int y = rows[r]; y < rows[r + 1]; ++y)
                for (int x = cols[c]; x < cols[c + 1]; ++x)
                    kit::put(b, x, y, x == cols[c] && y == rows[r] ? kMark : pieceColour(r, c));
    return b;
}

class NineSlice : public HeadlessApp {
public:
    void SetUp() override {
        HeadlessApp::SetUp();
        const int cols[4] = {0, 130, 170, 300}, rows[4] = {0, 20, 40, 60};
        panelSource = texture(source(300, 60, cols, rows));
    }
    engine::Bitmap pixels(const ScaleImage& p) { return backend->readTexture(*p.image); }
    int countMarks(const engine::Bitmap& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += kit::rgb(b, x, y) == kMark;
        return n;
    }
    std::shared_ptr<engine::Texture> panelSource;
};

}  // namespace

TEST_F(NineSlice, ColumnsRowsAndTiling) {
    ScaleImage panel(panelSource, engine::Rect{130, 20, 40, 20});
    panel.setSize(500, 80);
    ASSERT_EQ(panel.image->width(), 500);
    ASSERT_EQ(panel.image->height(), 80);
    engine::Bitmap b = pixels(panel);
    // Columns 130, 240 and 130 wide; rows 20, 40 and 20 high.
    const int colAt[3][2] = {{1, 129}, {131, 369}, {371, 499}};
    const int rowAt[3][2] = {{1, 19}, {21, 59}, {61, 79}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int x : colAt[c])
                for (int y : rowAt[r]) EXPECT_EQ(kit::rgb(b, x, y), pieceColour(r, c)) << x << "," << y;
    // The 40 x 20 centre repeats 6 times across and twice down; corners once.
    EXPECT_EQ(countMarks(b, 130, 20, 370, 60), 12);
    for (int k = 0; k < 6; ++k)
        for (int m = 0; m < 2; ++m) EXPECT_EQ(kit::rgb(b, 130 + 40 * k, 20 + 20 * m), kMark) << k << "," << m;
    EXPECT_EQ(countMarks(b, 130, 0, 370, 20), 6);    // top edge repeats along
    EXPECT_EQ(countMarks(b, 0, 20, 130, 60), 2);     // left edge repeats down
    EXPECT_EQ(countMarks(b, 370, 60, 500, 80), 1);   // corner
    EXPECT_EQ(countMarks(b, 0, 0, 500, 80), 4 + 6 + 6 + 2 + 2 + 12);
}

TEST_F(NineSlice, NarrowerThanItsSidesIsScaledDown) {
    ScaleImage panel(panelSource, engine::Rect{130, 20, 40, 20});
    panel.setSize(200, 30);
    engine::Bitmap b = pixels(panel);
    // Laid out 260 x 40 with empty middles, scaled by 200/260 and 30/40.
    EXPECT_EQ(kit::rgb(b, 50, 5), pieceColour(0, 0));
    EXPECT_EQ(kit::rgb(b, 97, 5), pieceColour(0, 0));
    EXPECT_EQ(kit::rgb(b, 103, 5), pieceColour(0, 2));
    EXPECT_EQ(kit::rgb(b, 190, 5), pieceColour(0, 2));
    EXPECT_EQ(kit::rgb(b, 50, 13), pieceColour(0, 0));
    EXPECT_EQ(kit::rgb(b, 50, 17), pieceColour(2, 0));
    EXPECT_EQ(kit::rgb(b, 190, 25), pieceColour(2, 2));
    for (int x = 0; x < 200; ++x) EXPECT_EQ(kit::alphaAt(b, x, 8), 255) << x;  // no gap where the middle was
}

TEST_F(NineSlice, CentreRectangleIsClampedIntoTheTexture) {
    struct Case {
        engine::Rect given, clamped;
    };
    const Case cases[] = {
        {{130, 20, 40, 20}, {130, 20, 40, 20}}, {{-5, 20, 40, 20}, {0, 20, 40, 20}},
        {{280, 20, 40, 20}, {280, 20, 20, 20}}, {{130, 20, 40, 100}, {130, 20, 40, 40}},
        {{130, -3, 40, 20}, {130, 0, 40, 20}},  {{400, 70, 10, 10}, {300, 60, 0, 0}},
        {{130, 20, -40, 20}, {130, 20, 0, 20}},
    };
    for (const Case& c : cases) {
        ScaleImage panel(panelSource, c.given);
        const engine::Rect& r = panel.scRect;
        EXPECT_EQ((std::vector<float>{r.x, r.y, r.w, r.h}),
                  (std::vector<float>{c.clamped.x, c.clamped.y, c.clamped.w, c.clamped.h}))
            << c.given.x << "," << c.given.y << "," << c.given.w << "," << c.given.h;
    }

    // Reaching below the texture: the top edge stays, the bottom row is empty.
    ScaleImage panel(panelSource, engine::Rect{130, 20, 40, 100});
    EXPECT_EQ(panel.textureArr[2][1]->height(), 0);
    EXPECT_EQ(panel.textureArr[1][1]->height(), 40);
    panel.setSize(500, 80);
    engine::Bitmap b = pixels(panel);
    EXPECT_EQ(kit::rgb(b, 140, 30), pieceColour(1, 1));
    EXPECT_EQ(kit::rgb(b, 140, 70), pieceColour(1, 1));
    EXPECT_EQ(kit::rgb(b, 130, 60), kMark);  // the middle row's piece starts again
}

TEST_F(NineSlice, EmptyPiecesAreSkipped) {
    // A centre of no size, and a 2 x 2 texture whose default centre is empty.
    ScaleImage flat(panelSource, engine::Rect{150, 30, 0, 0});
    flat.setSize(500, 80);
    engine::Bitmap b = pixels(flat);
    EXPECT_EQ(kit::alphaAt(b, 250, 40), 0);
    EXPECT_EQ(kit::rgb(b, 10, 10), pieceColour(0, 0));

    engine::Bitmap tiny(2, 2);
    for (int i = 0; i < 4; ++i) kit::put(tiny, i % 2, i / 2, 0x00FF00);
    ScaleImage small(texture(tiny));
    EXPECT_EQ(small.scRect.w, 0);
    small.setSize(50, 40);
    engine::Bitmap s = pixels(small);
    EXPECT_EQ(kit::rgb(s, 0, 0), 0x00FF00u);
    EXPECT_EQ(kit::rgb(s, 49, 39), 0x00FF00u);
    EXPECT_EQ(kit::alphaAt(s, 25, 20), 0);
}

TEST_F(NineSlice, ResizingRendersOnlyOnWholePixelChanges) {
    ScaleImage panel(panelSource, engine::Rect{130, 20, 40, 20});
    ASSERT_EQ(panel.image->width(), 300);  // rendered at the source's size
    panel.setSize(350, 110);
    auto before = panel.image;
    panel.setSize(350.7, 110.2);
    EXPECT_EQ(panel.image, before);
    panel.setSize(351, 110);
    EXPECT_NE(panel.image, before);
    EXPECT_EQ(panel.image->width(), 351);
    EXPECT_EQ(panel.naturalWidth(), 351);

    // Tweening re-renders in the frames where a whole pixel changes.
    before = panel.image;
    panel.width.animateTo(451, 1);
    panel.onUpdate(0.004);  // 351.4
    EXPECT_EQ(panel.image, before);
    panel.onUpdate(0.01);  // 352.4
    EXPECT_NE(panel.image, before);
    EXPECT_EQ(panel.image->width(), 352);

    // A zero size keeps the last picture.
    before = panel.image;
    panel.setSize(0, 50);
    EXPECT_EQ(panel.width.get(), 0);
    EXPECT_EQ(panel.image, before);
    panel.onUpdate(0.0);
    EXPECT_EQ(panel.image, before);
}

TEST_F(NineSlice, ScaleResizesThePanelNotTheSprite) {
    ScaleImage panel(panelSource, engine::Rect{130, 20, 40, 20});
    panel.setSize(100, 50);
    panel.setScale(2);
    EXPECT_EQ(panel.image->width(), 200);
    EXPECT_EQ(panel.image->height(), 100);
    EXPECT_EQ(panel.scaleX.get(), 1);
    panel.setScaleXY(0.5, 1.5);
    EXPECT_EQ(panel.image->width(), 100);
    EXPECT_EQ(panel.image->height(), 150);
}

TEST_F(NineSlice, DrawsItsPictureAtTheOriginAndReleasesItWhenDisposed) {
    engine::Entity& e = scene->addChild("panel");
    auto& panel = e.add<ScaleImage>(panelSource, engine::Rect{130, 20, 40, 20});
    panel.setSize(320, 70);
    panel.setXY(10, 5);
    render();
    EXPECT_EQ(px(10, 5), kMark);
    EXPECT_EQ(px(12, 7), pieceColour(0, 0));
    EXPECT_EQ(px(329, 74), pieceColour(2, 2));
    EXPECT_EQ(px(330, 74), 0u);
    std::weak_ptr<engine::Texture> picture = panel.image;
    e.dispose();
    engine::collectGarbage();
    EXPECT_TRUE(picture.expired());
}

namespace {

// A source cut as the game's dialog panel, 59 | 15 | 60 across and 46 | 6 | 46
// down, whose every pixel has its own colour, so each drawn pixel tells
// which source pixel it shows.
constexpr int kLeft = 59, kTile = 15, kRight = 60, kSrcW = kLeft + kTile + kRight;
constexpr int kTop = 46, kTileH = 6, kBottom = 46, kSrcH = kTop + kTileH + kBottom;
std::uint32_t pixelColour(int x, int y) {
    return static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x40u;
}
// The source column or row a drawn one shows along one side.
int sourceAt(int i, int size, int start, int tile, int end) {
    if (i < start) return i;
    if (i < size - end) return start + (i - start) % tile;
    return start + tile + end - (size - i);
}

class NineSliceRemainders : public NineSlice, public ::testing::WithParamInterface<int> {};

}  // namespace

// Whatever is left of the centre after its whole tiles, across or down, the
// last piece shows the first pixels of the tile and the far edge follows it.
TEST_P(NineSliceRemainders, EveryDrawnPixelShowsItsSourcePixel) {
    engine::Bitmap b(kSrcW, kSrcH);
    for (int y = 0; y < kSrcH; ++y)
        for (int x = 0; x < kSrcW; ++x) kit::put(b, x, y, pixelColour(x, y));
    // Composed by the renderer, as a sheet's frame is.
    auto drawn = backend->createTexture(kSrcW, kSrcH);
    backend->drawInto(drawn)->drawTexture(*texture(b), 0, 0);
    ScaleImage panel(drawn, engine::Rect{kLeft, kTop, kTile, kTileH});
    const int w = kLeft + 20 * kTile + GetParam() + kRight;
    const int h = kTop + 3 * kTileH + GetParam() % kTileH + kBottom;
    panel.setSize(w, h);
    engine::Bitmap out = pixels(panel);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t want =
                pixelColour(sourceAt(x, w, kLeft, kTile, kRight), sourceAt(y, h, kTop, kTileH, kBottom));
            if (kit::rgb(out, x, y) == want && kit::alphaAt(out, x, y) == 255) continue;
            if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " of " << w << " x " << h;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryRemainder, NineSliceRemainders, ::testing::Range(0, kTile));
