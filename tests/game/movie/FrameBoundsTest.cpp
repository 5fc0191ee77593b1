// The rectangle a frame says it covers is where its draw lands, so culling
// never skips a frame that shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Backend.h"
#include "engine/core/Graphics.h"
#include "game/movie/ItemSymbol.h"

namespace {

// Records the box of every quad drawn, in device coordinates.
class BoxGraphics : public engine::NullGraphics {
public:
    // The box is taken over all four transformed corners, because under a quarter turn the corner
    // at (dx, dy) is no longer the top left one. Each call overwrites box, so it holds the last
    // quad drawn.
    void drawSubTexture(const engine::Texture&, float dx, float dy, float, float, float sw, float sh) override {
        float xs[4], ys[4];
        matrix().apply(dx, dy, xs[0], ys[0]);
        matrix().apply(dx + sw, dy, xs[1], ys[1]);
        matrix().apply(dx, dy + sh, xs[2], ys[2]);
        matrix().apply(dx + sw, dy + sh, xs[3], ys[3]);
        // Width and height are measured from box.x and box.y, so the minimum has to be stored
        // first.
        box = {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), 0, 0};
        box.w = *std::max_element(xs, xs + 4) - box.x;
        box.h = *std::max_element(ys, ys + 4) - box.y;
    }
    engine::Rect box;
};

struct Frame {
    const char* name;
    bool turned;
    int oX, oY, aX, aY;
    double scale;
};

class FrameBounds : public ::testing::TestWithParam<Frame> {};

TEST_P(FrameBounds, CoverWhatTheFrameDraws) {
    const Frame& f = GetParam();
    // The stored cell is 6 x 10. Turned at scale 2 with offset (3, 5) and anchor (2, 7), it covers
    // 5 x 3 from (3/2 - 2, 5/2 - 7) = (-0.5, -4.5).
    ItemSymbol frame("f", std::make_shared<engine::NullTexture>(64, 64), 4, 2, 6, 10, f.turned);
    frame.setOffset(f.oX, f.oY, f.aX, f.aY, 0, 0, f.scale);
    BoxGraphics g;
    frame.draw(g);
    const engine::Rect b = frame.bounds();
    EXPECT_NEAR(b.x, g.box.x, 1e-4) << f.name;
    EXPECT_NEAR(b.y, g.box.y, 1e-4) << f.name;
    EXPECT_NEAR(b.w, g.box.w, 1e-4) << f.name;
    EXPECT_NEAR(b.h, g.box.h, 1e-4) << f.name;
}

// gtest takes only letters, digits and underscores in these suffixes, so the index is used there
// and the readable name goes into the failure message.
INSTANTIATE_TEST_SUITE_P(Frames, FrameBounds,
                         ::testing::Values(Frame{"upright", false, 0, 0, 0, 0, 1},
                                           Frame{"trimmed and anchored", false, 3, 5, 20, 30, 1},
                                           Frame{"turned", true, 0, 0, 0, 0, 1},
                                           Frame{"turned, trimmed, anchored", true, 3, 5, 20, 30, 1},
                                           Frame{"turned at half scale", true, 3, 5, 2, 7, 2}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
