/*
 * Runs timed actions on a small entity tree in fixed steps of 1/60 s and checks what they do to
 * position, alpha, scale and rotation, and what becomes of them when they are stopped, lose their
 * target or throw. Actions are built by free functions, nested with sequence, repeat and parallel,
 * and given to the actor's script, which advances them as the root updates. The fixed step makes
 * half a second 30 frames, so expected values can be worked out by hand. The throwing tests also
 * listen to the error log through a global hook that their fixture sets and removes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/core/Sprite.h"
#include "engine/core/TimeScale.h"

using namespace engine;

namespace {

// A running tree with an actor and a second entity, both with sprites,
// stepped at 1/60 s.
struct Stage : ::testing::Test {
    void SetUp() override {
        root.makeRoot();
        actor = &root.addChild("actor");
        actor->add<Sprite>();
        script = &actor->add<Script>();
        other = &root.addChild("other");
        // The script sits on the actor but this sprite belongs to the other entity, so an action
        // that moves the wrong one shows up in the checks.
        target = &other->add<Sprite>();
    }
    // Runs while root is still there, since the fixture's members are destroyed only after
    // TearDown.
    void TearDown() override { collectGarbage(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) root.update(1.0 / 60);
    }
    Entity root;
    // These four point into root's tree and own nothing; SetUp fills them anew for each test.
    Entity* actor = nullptr;
    Entity* other = nullptr;
    Script* script = nullptr;
    Sprite* target = nullptr;
};

// Each move at its midpoint and its end, on another entity's sprite.
TEST_F(Stage, MovesReachTheirMidpointsAndEnds) {
    struct Case {
        const char* name;
        std::function<ActionPtr(Entity&)> make;
        std::function<double(const Sprite&)> read;
        // The values expected after 30 and 60 frames of an action lasting 1 s.
        double mid, end;
    };
    // Starting values are x 10, y 20, scale 1 and alpha 1. So moveTo x is halfway at 10 + 100 / 2
    // = 60, and moveBy x passes -10 on its way to 10 - 40 = -30. Up is negative y: the arc's top
    // lies at 20 - 50 = -30.
    const Case cases[] = {
        {"moveTo x", [](Entity& e) { return moveTo(e, 110, 220, 1); }, [](const Sprite& s) { return s.x.get(); }, 60,
         110},
        {"moveTo y", [](Entity& e) { return moveTo(e, 110, 220, 1); }, [](const Sprite& s) { return s.y.get(); }, 120,
         220},
        {"moveBy x", [](Entity& e) { return moveBy(e, -40, 5, 1); }, [](const Sprite& s) { return s.x.get(); }, -10,
         -30},
        {"fadeTo", [](Entity& e) { return fadeTo(e, 0.2, 1); }, [](const Sprite& s) { return s.alpha.get(); }, 0.6,
         0.2},
        {"scaleTo x", [](Entity& e) { return scaleTo(e, 3, 1); }, [](const Sprite& s) { return s.scaleX.get(); }, 2,
         3},
        {"scaleTo y", [](Entity& e) { return scaleTo(e, 2, 0.5, 1); }, [](const Sprite& s) { return s.scaleY.get(); },
         0.75, 0.5},
        // Level flight from (10, 20) to (110, 20) peaking 50 above the middle.
        {"arcTo x", [](Entity& e) { return arcTo(e, 110, 20, 50, 1); }, [](const Sprite& s) { return s.x.get(); }, 60,
         110},
        {"arcTo y", [](Entity& e) { return arcTo(e, 110, 20, 50, 1); }, [](const Sprite& s) { return s.y.get(); }, -30,
         20},
    };
    for (const Case& c : cases) {
        // The cases share one sprite, so each must start from the same state, not from where the
        // last one ended.
        target->setXY(10, 20);
        target->setScale(1);
        target->setAlpha(1);
        script->run(c.make(*other));
        frames(30);
        EXPECT_NEAR(c.read(*target), c.mid, 1e-9) << c.name;
        frames(30);
        EXPECT_NEAR(c.read(*target), c.end, 1e-9) << c.name;
        // The action is gone in the very frame that reaches its end, not one frame later.
        EXPECT_EQ(script->count(), 0u) << c.name;
    }
}

// A level arc peaking a quarter of its length up leaves at 45 degrees up,
// flies level at the top and comes down at 45 degrees.
TEST_F(Stage, AnArcTurnsAlongItsPath) {
    target->setXY(0, 0);
    script->run(arcTo(*other, 100, 0, 25, 1, true));
    frames(1);
    // Up is negative, hence -45. One frame in, the path has already flattened to about 44 degrees,
    // so the tolerance is wide here and tight at the top and the end.
    EXPECT_NEAR(target->rotation.get(), -45, 2) << "start";
    frames(29);
    EXPECT_NEAR(target->rotation.get(), 0, 1e-9) << "top";
    frames(30);
    EXPECT_NEAR(target->rotation.get(), 45, 1e-9) << "end";
}

TEST_F(Stage, AMoveWithoutATargetMovesTheActor) {
    Sprite& own = *actor->sprite();
    // The empty target stands for the entity that owns the script; the other sprite must stay at
    // 0.
    script->run(moveBy({}, 30, 0, 0.5));
    frames(30);
    EXPECT_NEAR(own.x.get(), 30, 1e-9);
    EXPECT_EQ(target->x.get(), 0);
}

TEST_F(Stage, TagsStopTheirActionsOnly) {
    int a = 0, b = 0, plain = 0;
    // A repeated call takes no time of its own, yet it runs once per frame instead of spinning
    // within one: two frames give a = 2, and three more bring the others to 5.
    script->run(repeat(call([&] { ++a; })), 1);
    script->run(repeat(call([&] { ++b; })), 2);
    script->run(repeat(call([&] { ++plain; })));
    frames(2);
    EXPECT_TRUE(script->runningTag(1));
    script->stopTag(1);
    // The third action runs without a tag, and its count of 5 shows that it is not caught by this.
    script->stopTag(Script::kNoTag);  // stops nothing
    frames(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(plain, 5);
    EXPECT_FALSE(script->runningTag(1));
    EXPECT_TRUE(script->runningTag(2));
}

TEST_F(Stage, AnActionStopsItsOwnTagWhileRunning) {
    std::vector<std::string> seen;
    // Stopping the tag does not cut off calls due in the same frame, so "a after stop" is still
    // seen; the action ends at the delay. The second action carries the same tag and goes too,
    // before its 0.1 s are up.
    script->run(sequence(call([&] { seen.push_back("a"); }), call([&] { script->stopTag(7); }),
                         call([&] { seen.push_back("a after stop"); }), delay(1), call([&] { seen.push_back("never"); })),
                7);
    script->run(sequence(delay(0.1), call([&] { seen.push_back("b"); })), 7);
    // Two seconds outlast both delays, so a surviving action would have shown itself.
    frames(120);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a after stop"}));
    EXPECT_EQ(script->count(), 0u);
}

// A delayed call counts world time: it waits while a time scale holds the world.
TEST_F(Stage, DelayedCallFollowsTheWorldClock) {
    struct Case {
        double scale;
        int frames;
        bool called;
    };
    // At full speed 0.5 s takes 30 frames and at half speed 60; one frame fewer must not call yet.
    // At scale 0 world time stands still, so even 600 frames are not enough.
    const Case cases[] = {{1, 29, false}, {1, 30, true}, {0.5, 59, false}, {0.5, 60, true}, {0, 600, false}};
    for (const Case& c : cases) {
        // Each case gets a world of its own, so no time scale or pending call carries over to the
        // next.
        Entity world("world");
        world.makeRoot();
        auto& s = world.add<Script>();
        world.add<TimeScale>(c.scale);
        bool called = false;
        s.after(0.5, [&] { called = true; });
        for (int i = 0; i < c.frames; ++i) world.update(1.0 / 60);
        EXPECT_EQ(called, c.called) << "scale " << c.scale << ", " << c.frames << " frames";
    }
}

// Whatever the action, a bound target disposed (and freed) mid-run ends it
// quietly; the actor's timeline goes on.
TEST_F(Stage, ActionsOnAnotherEntityEndQuietlyWhenItGoes) {
    struct Case {
        const char* name;
        std::function<ActionPtr(Entity&)> make;
    };
    const Case cases[] = {
        {"animateTo", [](Entity& e) { return animateTo(e, e.sprite()->x, 100, 1); }},
        {"animateBy", [](Entity& e) { return animateBy(e, e.sprite()->alpha, -1, 1); }},
        {"animateTo of a component", [](Entity& e) { return animateTo(*e.sprite(), e.sprite()->y, 100, 1); }},
        {"moveTo", [](Entity& e) { return moveTo(e, 100, 100, 1); }},
        {"moveBy", [](Entity& e) { return moveBy(e, 100, 100, 1); }},
        {"fadeTo", [](Entity& e) { return fadeTo(e, 0, 1); }},
        {"scaleTo", [](Entity& e) { return scaleTo(e, 2, 1); }},
        {"arcTo", [](Entity& e) { return arcTo(e, 100, 0, 50, 1, true); }},
    };
    for (const Case& c : cases) {
        Entity& victim = root.addChild("victim");
        victim.add<Sprite>();
        bool after = false;
        script->run(sequence(c.make(victim), call([&] { after = true; })));
        // Ten frames are a sixth of the action's 1 s, so the target goes while the action still
        // has work to do.
        frames(10);
        victim.dispose();
        collectGarbage();  // the victim's memory is gone now
        frames(2);
        // The call behind the action in the sequence proves that the sequence moved on instead of
        // being dropped with the target.
        EXPECT_TRUE(after) << c.name;
        EXPECT_EQ(script->count(), 0u) << c.name;
    }
}

// --- a step that throws ---

std::vector<std::string>& errorLines() {
    // Shared by the log hook, which captures nothing, and the test body. It outlives each test, so
    // SetUp has to clear it.
    static std::vector<std::string> lines;
    return lines;
}

struct ThrowCase {
    const char* name;
    // The action under test: `bad` throws each time it is called, `good` counts.
    std::function<ActionPtr(std::function<void()> bad, std::function<void()> good)> make;
    int goodCalls;  // over one second
};

// Takes the stage from Stage and only the parameter from gtest's interface, as Stage is already a
// Test. The log hook and quiet flag are global, so TearDown must put them back or later tests
// would run with them.
class ThrowingStep : public Stage, public ::testing::WithParamInterface<ThrowCase> {
protected:
    void SetUp() override {
        Stage::SetUp();
        errorLines().clear();
        setLogQuiet(true);
        setLogHook([](LogLevel level, const std::string& l) {
            if (level == LogLevel::Error) errorLines().push_back(l);
        });
    }
    void TearDown() override {
        setLogHook(nullptr);
        setLogQuiet(false);
        Stage::TearDown();
    }
};

TEST_P(ThrowingStep, EndsItsActionLoggedOnce) {
    int bad = 0, good = 0;
    script->run(GetParam().make([&bad] {
        ++bad;
        throw std::runtime_error("broken row");
    },
                                [&good] { ++good; }));
    frames(60);
    // The repeated wave would reach its bad call about five times in this second; a count of 1
    // shows that the throw ended it for good.
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(good, GetParam().goodCalls);
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_NE(errorLines()[0].find("broken row"), std::string::npos);
    // The log line names the entity whose script ran the action, in quotes, beside the exception's
    // text.
    EXPECT_NE(errorLines()[0].find("\"actor\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Compositions, ThrowingStep,
    ::testing::Values(
        ThrowCase{"ACallInASequence",
                  [](auto bad, auto) { return sequence(call(bad), delay(0.1)); }, 0},
        ThrowCase{"AWaveRepeatedForever",
                  [](auto bad, auto) { return repeat(sequence(delay(0.1), call(bad), delay(0.1))); }, 0},
        ThrowCase{"OneMemberOfAParallelGroup",
                  [](auto bad, auto good) {
                      // Only the throwing member ends. Its neighbour goes on and counts at 0.25,
                      // 0.5, 0.75 and 1 s, which makes the 4 good calls.
                      return parallel(repeat(sequence(delay(0.1), call(bad), delay(0.1))),
                                      repeat(sequence(delay(0.25), call(good))));
                  },
                  4}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
