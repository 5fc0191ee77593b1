/*
 * Checks that rendering leaves out pictures that lie wholly outside the drawing area, by counting
 * the draws that reach a NullGraphics. A sprite reports its picture's bounds, and its position,
 * rotation and scale decide where they land. The table tries the edges and the transforms; the
 * other tests cover children and graphics with no area.
 */
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Graphics.h"
#include "engine/core/Sprite.h"
#include "tests/support/ParamName.h"

using namespace engine;

namespace {

// A 10 x 10 picture at its origin.
class Box : public Sprite {
public:
    void draw(Graphics& g) override { g.fillRect(0, 0, 0, 10, 10); }
    // Must enclose all that draw() fills, or a visible part could be skipped.
    bool pictureBounds(Rect& out) const override {
        out = {0, 0, 10, 10};
        return true;
    }
};

struct Placement {
    const char* name;
    double x, y, rotation, scale;
    bool drawn;
};

// A picture wholly off the 100 x 50 area is not drawn; one that reaches in
// by a pixel, or is turned or scaled into view, is.
class Culling : public ::testing::TestWithParam<Placement> {};

TEST_P(Culling, DrawsOnlyWhatReachesTheArea) {
    const Placement& p = GetParam();
    Entity root;
    root.add<Sprite>();
    Entity& e = root.addChild("box");
    e.add<Box>().setXY(p.x, p.y).setRotation(p.rotation).setScale(p.scale);
    NullGraphics g;
    // Must come before rendering: until an area is set, nothing is culled.
    g.setArea(100, 50);
    Sprite::render(root, g);
    EXPECT_EQ(g.draws, p.drawn ? 1 : 0) << p.name;
}

// Only the picture is skipped: children of a sprite off the area still draw.
TEST(CullingArea, ChildrenOfAPictureOffTheAreaStillDraw) {
    Entity root;
    root.add<Sprite>();
    Entity& off = root.addChild("off");
    off.add<Box>().setXY(-500, 20);
    // Positions add up along the tree: -500 + 540 = 40, inside the area.
    off.addChild("back in").add<Box>().setXY(540, 0);
    NullGraphics g;
    g.setArea(100, 50);
    Sprite::render(root, g);
    EXPECT_EQ(g.draws, 1);
}

// The box at x -9 spans -9 to 1 and is drawn; at -10 it ends at 0, and touching the edge is not
// enough. Turned by 180 degrees at 105 it spans 95 to 105, and scaled by 3 at -20 it reaches to
// 10.
INSTANTIATE_TEST_SUITE_P(Placements, Culling,
                         ::testing::Values(Placement{"inside", 40, 20, 0, 1, true},
                                           Placement{"one pixel in at the left", -9, 20, 0, 1, true},
                                           Placement{"just off the left", -10, 20, 0, 1, false},
                                           Placement{"off the right", 100, 20, 0, 1, false},
                                           Placement{"off the top", 40, -10, 0, 1, false},
                                           Placement{"off the bottom", 40, 50, 0, 1, false},
                                           Placement{"far off, turned back in", 105, 20, 180, 1, true},
                                           Placement{"off, scaled back in", -20, 20, 0, 3, true},
                                           Placement{"off, flipped back in", 104, 20, 0, -1, true}),
                         [](const auto& info) { return gametest::paramName(info.param.name); });

TEST(CullingArea, WithoutAnAreaNothingIsCulled) {
    NullGraphics g;
    EXPECT_TRUE(g.touches({1000, 1000, 1, 1}));
    g.setArea(100, 50);
    EXPECT_FALSE(g.touches({1000, 1000, 1, 1}));
}

}  // namespace
