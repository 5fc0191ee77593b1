// A sprite drawn once and then changed draws as changed: drawing keeps a
// worked-out copy of its values, which must follow every way they change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Graphics.h"
#include "engine/core/Sprite.h"
#include "tests/support/ParamName.h"

using namespace engine;

namespace {

// What the graphics state was at each picture.
struct Seen {
    Matrix m;
    // The defaults are those of an untouched sprite, so a row in the table spells out only the
    // matrix and whatever its change affects.
    float alpha = 1;
    BlendMode blend = BlendMode::Normal;
    bool clipped = false;
};

class Recorder : public NullGraphics {
public:
    // Ignores the rectangle and records the state in force at the call. Each Dot draws one
    // rectangle, so seen holds one entry per dot, in drawing order.
    void fillRect(std::uint32_t, float, float, float, float) override {
        seen.push_back({matrix(), alpha(), blendMode(), hasScissor()});
    }
    std::vector<Seen> seen;
};

class Dot : public Sprite {
public:
    void draw(Graphics& g) override { g.fillRect(0, 0, 0, 1, 1); }
};

struct Change {
    const char* name;
    std::function<void(Sprite&)> apply;
    Seen expected;
};

class ChangedAfterADraw : public ::testing::TestWithParam<Change> {};

TEST_P(ChangedAfterADraw, DrawsAsChanged) {
    const Change& c = GetParam();
    Entity root;
    root.add<Sprite>();
    Sprite& dot = root.addChild("dot").add<Dot>();
    dot.setXY(10, 20);
    // The result of this drawing is not looked at. It is there so that the worked-out copy exists
    // before the change; without it, a copy that is never refreshed would go unnoticed.
    Recorder first;
    Sprite::render(root, first);
    c.apply(dot);
    Recorder g;
    Sprite::render(root, g);
    ASSERT_EQ(g.seen.size(), 1u) << c.name;
    const Seen& s = g.seen[0];
    const Seen& e = c.expected;
    // Compared with a tolerance because the sine and cosine of 90 degrees do not come out as
    // exactly 1 and 0.
    EXPECT_NEAR(s.m.a, e.m.a, 1e-6) << c.name;
    EXPECT_NEAR(s.m.b, e.m.b, 1e-6) << c.name;
    EXPECT_NEAR(s.m.c, e.m.c, 1e-6) << c.name;
    EXPECT_NEAR(s.m.d, e.m.d, 1e-6) << c.name;
    EXPECT_FLOAT_EQ(s.m.tx, e.m.tx) << c.name;
    EXPECT_FLOAT_EQ(s.m.ty, e.m.ty) << c.name;
    EXPECT_FLOAT_EQ(s.alpha, e.alpha) << c.name;
    EXPECT_EQ(s.blend, e.blend) << c.name;
    EXPECT_EQ(s.clipped, e.clipped) << c.name;
}

// Each row starts from a dot at 10, 20. Assigning 12.4 to x draws at 12, as positions snap to
// whole pixels unless that is turned off. An anchor of 4, 6 is taken off the position: 10 - 4 = 6
// and 20 - 6 = 14.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedAfterADraw,
    ::testing::Values(
        Change{"nothing", [](Sprite&) {}, {{1, 0, 0, 1, 10, 20}}},
        Change{"moved", [](Sprite& s) { s.setXY(30, 5); }, {{1, 0, 0, 1, 30, 5}}},
        Change{"moved back to the origin", [](Sprite& s) { s.setXY(0, 0); }, {{1, 0, 0, 1, 0, 0}}},
        Change{"x assigned", [](Sprite& s) { s.x = 12.4; }, {{1, 0, 0, 1, 12, 20}}},
        Change{"moving, half way",
               [](Sprite& s) {
                   // Half of the one second from 10 to 20 gives 15. onUpdate is called directly
                   // because no tree update runs in this test.
                   s.x.animateTo(20, 1);
                   s.onUpdate(0.5);
               },
               {{1, 0, 0, 1, 15, 20}}},
        Change{"snapping turned off", [](Sprite& s) { s.setXY(10.25, 20.5).pixelSnapping = false; },
               {{1, 0, 0, 1, 10.25f, 20.5f}}},
        Change{"faded", [](Sprite& s) { s.setAlpha(0.5); }, {{1, 0, 0, 1, 10, 20}, 0.5f}},
        Change{"scaled", [](Sprite& s) { s.setScale(2); }, {{2, 0, 0, 2, 10, 20}}},
        Change{"turned a quarter", [](Sprite& s) { s.setRotation(90); }, {{0, 1, -1, 0, 10, 20}}},
        Change{"anchored", [](Sprite& s) { s.setAnchor(4, 6); }, {{1, 0, 0, 1, 6, 14}}},
        Change{"added", [](Sprite& s) { s.blendMode = BlendMode::Add; },
               {{1, 0, 0, 1, 10, 20}, 1, BlendMode::Add}},
        Change{"clipped", [](Sprite& s) { s.scissor = Rect{0, 0, 5, 5}; }, {{1, 0, 0, 1, 10, 20}, 1, {}, true}}),
    [](const auto& info) { return gametest::paramName(info.param.name); });

// A sprite that only moves puts back just the transform: what it changed
// must not reach the sprites drawn after it, at any depth.
TEST(SpritePlacement, NothingASpriteChangesReachesTheSpritesAfterIt) {
    Entity root;
    root.add<Sprite>().setXY(100, 50);
    Entity& first = root.addChild("first");
    first.add<Dot>().setXY(5, 5);
    Entity& inner = first.addChild("inner");
    // Changes scale, alpha and clipping as well as position, so putting back only the transform
    // would not be enough here. Its parent and its child merely move.
    inner.add<Dot>().setXY(1, 1).setScale(3);
    inner.get<Dot>()->setAlpha(0.5);
    inner.get<Dot>()->scissor = Rect{0, 0, 2, 2};
    inner.addChild("innermost").add<Dot>().setXY(2, 0);
    root.addChild("second").add<Dot>().setXY(7, 0);
    Recorder g;
    Sprite::render(root, g);
    // The root's plain Sprite adds no entry; the four are first, inner, innermost and second, in
    // that order.
    ASSERT_EQ(g.seen.size(), 4u);
    EXPECT_FLOAT_EQ(g.seen[1].m.a, 3);   // inner
    EXPECT_FLOAT_EQ(g.seen[2].m.tx, 112);  // innermost: 100 + 5 + 1 + 2 * 3
    const Seen& second = g.seen[3];
    EXPECT_FLOAT_EQ(second.m.a, 1);
    // 100 from the root plus its own 7. Any offset left over from the first branch would show up
    // in this sum.
    EXPECT_FLOAT_EQ(second.m.tx, 107);
    EXPECT_FLOAT_EQ(second.m.ty, 50);
    EXPECT_FLOAT_EQ(second.alpha, 1);
    EXPECT_FALSE(second.clipped);
    // Back at the base level, so each state saved while drawing was also restored.
    EXPECT_EQ(g.depth(), 1u);
}

}  // namespace
