/*
 * Checks what changes with time: easing curves, animated values, scripted actions, scene fades and
 * timers, and with them the seeded random numbers that runs repeat. Time never comes from the real
 * clock. Values get their seconds directly, actions and scenes go in steps of 1/60 s, and timers
 * read a clock that the test moves by hand. Expected values can therefore be worked out frame by
 * frame, and a timer fires only in a pass that comes after the clock has moved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/AnimValue.h"
#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Ease.h"
#include "engine/core/Random.h"
#include "engine/core/Script.h"
#include "engine/core/Sprite.h"
#include "engine/core/TimeScale.h"
#include "engine/core/Timers.h"

using namespace engine;

namespace {

TEST(Ease, EndsAndMidpoints) {
    struct Case {
        const char* name;
        Ease fn;
        double at;
        double expected;
    };
    const double s2 = std::sqrt(2.0) / 2;
    // The points are picked for results that are easy to check by hand: circIn at 0.6 is 1 -
    // sqrt(1 - 0.36) = 0.2, and expoOut at 0.1 is 1 - 2^-1 = 0.5.
    const Case cases[] = {
        {"linear", ease::linear, 0.5, 0.5},
        {"quadOut", ease::quadOut, 0.5, 0.75},
        {"quadInOut", ease::quadInOut, 0.25, 0.125},
        {"cubeIn", ease::cubeIn, 0.5, 0.125},
        {"cubeOut", ease::cubeOut, 0.5, 0.875},
        {"cubeInOut", ease::cubeInOut, 0.25, 0.0625},
        {"quartIn", ease::quartIn, 0.5, 0.0625},
        {"quintIn", ease::quintIn, 0.5, 0.03125},
        {"quintOut", ease::quintOut, 0.5, 0.96875},
        {"sineIn", ease::sineIn, 0.5, 1 - s2},
        {"sineOut", ease::sineOut, 0.5, s2},
        {"circIn", ease::circIn, 0.6, 0.2},
        {"circOut", ease::circOut, 0.4, 0.8},
        {"circInOut", ease::circInOut, 0.25, (1 - std::sqrt(0.75)) / 2},
        {"expoOut", ease::expoOut, 0.1, 0.5},
        {"backOut", ease::backOut, 0.5, 1.0876975},
        {"elasticOut", ease::elasticOut, 0.1, 1.0},
        {"bounceOut", ease::bounceOut, 0.5, 0.765625},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.fn(0), 0, 1e-12) << c.name;
        // The tight tolerance matters for the exponential curves: a bare 1 - 2^(-10t) gives about
        // 0.999 at 1, and a tween using it would stop short of its target.
        EXPECT_NEAR(c.fn(1), 1, 1e-12) << c.name;
        EXPECT_NEAR(c.fn(c.at), c.expected, 1e-9) << c.name;
    }
    EXPECT_GT(ease::backOut(0.8), 1.0);  // overshoots
}

TEST(AnimValue, TweenSetStopsAndWatch) {
    AnimValue v(10);
    std::vector<double> seen;
    v.changed.connect([&](double now, double) { seen.push_back(now); });
    // A quarter of the way from 10 to 20 is 12.5, the first value the watcher sees.
    v.animateTo(20, 1, ease::linear);
    v.update(0.25);
    EXPECT_DOUBLE_EQ(v.get(), 12.5);
    v.set(3);  // stops the tween
    // With the tween gone this update changes nothing, so the watcher is not called and the list
    // below has three entries, not four.
    v.update(1);
    EXPECT_DOUBLE_EQ(v.get(), 3);
    EXPECT_FALSE(v.animating());
    // Relative to the value now held: 3 + 2 = 5, whatever the stopped tween was heading for.
    v.animateBy(2, 0.5);
    v.update(0.5);
    EXPECT_DOUBLE_EQ(v.get(), 5);
    EXPECT_EQ(seen, (std::vector<double>{12.5, 3, 5}));
}

TEST(AnimValue, Oscillates) {
    AnimValue v;
    // Goes from 1 to 3 and back in 2 s, so it is at 2 after 0.5 s, at 3 after 1 s and at 1 again
    // after 2 s. A sine and a straight line both pass through these points, so the shape between
    // them is left open.
    v.oscillate(1, 3, 2);
    EXPECT_DOUBLE_EQ(v.get(), 1);
    v.update(0.5);
    EXPECT_NEAR(v.get(), 2, 1e-12);
    v.update(0.5);
    EXPECT_NEAR(v.get(), 3, 1e-12);
    v.update(1);
    EXPECT_NEAR(v.get(), 1, 1e-12);
}

// Runs an action at fixed 1/60 s steps on a fresh entity.
struct Timeline {
    Entity e;
    Script* script;
    // No driver owns this entity, so it is made a root of its own and is updated only by frames().
    Timeline() {
        e.makeRoot();
        script = &e.add<Script>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.update(1.0 / 60);
    }
};

TEST(Actions, SequenceOfDelayTweenAndCallHitsItsFrames) {
    Timeline t;
    AnimValue v(0);
    // The call runs inside t.frames(1), before the loop counts that frame, so the counter is one
    // behind and needs the + 1.
    int calledAt = -1, frame = 0;
    // 0.5 s delay, 0.5 s tween to 30, then a call.
    t.script->run(
        sequence(delay(0.5), animateTo(*t.script, v, 30, 0.5), call([&] { calledAt = frame + 1; })));
    struct Probe {
        int frame;
        double value;
    };
    // The delay takes frames 1 to 30 and the tween 31 to 60, one unit a frame: 15 at frame 45, 29
    // at 59. Frame 30 is still 0, so the tween does not start early.
    const Probe probes[] = {{29, 0}, {30, 0}, {45, 15}, {59, 29}, {60, 30}};
    for (const Probe& p : probes) {
        while (frame < p.frame) {
            t.frames(1);
            ++frame;
        }
        EXPECT_NEAR(v.get(), p.value, 1e-9) << "frame " << p.frame;
    }
    EXPECT_EQ(calledAt, 60);
    // A finished action leaves the script, so nothing piles up on a long-lived entity.
    EXPECT_EQ(t.script->count(), 0u);
}

TEST(Actions, StartValueIsTakenWhenTheTweenStarts) {
    Timeline t;
    AnimValue v(0);
    t.script->run(sequence(delay(0.5), animateTo(*t.script, v, 10, 0.5)));
    t.frames(15);
    v.set(6);  // changed during the delay
    t.frames(30);  // the tween's midpoint
    // Frame 45 is 15 frames into the tween, which starts from 6: 6 + (10 - 6) / 2 = 8. Had the
    // start been read when the action was built, it would be 5.
    EXPECT_NEAR(v.get(), 8, 1e-9);
}

TEST(Actions, StopAndRepeatAndParallel) {
    Timeline t;
    AnimValue a(0), b(0);
    int calls = 0;
    // Without a count it repeats until stopped. A round of 0.1 s is 6 frames, so 60 frames hold 10
    // rounds; one frame lost between rounds would leave only 8.
    auto id = t.script->run(repeat(sequence(delay(0.1), call([&] { ++calls; }))));
    t.frames(60);
    EXPECT_EQ(calls, 10);
    t.script->stop(id);
    t.frames(60);
    EXPECT_EQ(calls, 10);

    // The parallel part ends with its slowest member. The first tween is done at frame 30, but the
    // call has to wait for the second at frame 60.
    t.script->run(sequence(parallel(animateTo(*t.script, a, 1, 0.5), animateTo(*t.script, b, 1, 1.0)),
                           call([&] { calls = -1; })));
    t.frames(30);
    EXPECT_NEAR(a.get(), 1, 1e-9);
    EXPECT_LT(b.get(), 1);
    EXPECT_NE(calls, -1);
    t.frames(30);
    EXPECT_EQ(calls, -1);

    int n = 0;
    // An action that takes no time is repeated within one frame, so all three calls come in a
    // single step.
    t.script->run(repeat(call([&] { ++n; }), 3));
    t.frames(1);
    EXPECT_EQ(n, 3);
}

TEST(Actions, MoveToMovesTheSprite) {
    Timeline t;
    auto& s = t.e.add<Sprite>();
    s.setXY(10, 20);
    t.script->run(moveTo(110, 220, 1));
    t.frames(30);
    EXPECT_NEAR(s.x.get(), 60, 1e-9);
    EXPECT_NEAR(s.y.get(), 120, 1e-9);
    t.frames(30);
    EXPECT_NEAR(s.x.get(), 110, 1e-9);
}

TEST(Director, FadeTimingsAndOldSceneLifetime) {
    Driver d;
    auto& dir = d.root().add<Director>();
    auto first = std::make_unique<Entity>("first");
    first->add<Sprite>();
    dir.unwindToScene(std::move(first));
    // The handle turns false once the scene is destroyed, so the lifetime can be asked about after
    // the scene has gone.
    auto oldScene = dir.topScene()->handle();

    auto second = std::make_unique<Entity>("second");
    second->add<Sprite>();
    Entity& next = dir.unwindToScene(std::move(second), Director::Fade{0.3, ease::quadOut});
    Sprite* s = next.sprite();
    EXPECT_DOUBLE_EQ(s->alpha.get(), 0);
    d.step(9);  // 0.15 s
    // Nine of the fade's 18 frames are half its time, and quadOut at 0.5 is 0.75. The old scene
    // has to live on until the new one covers it fully.
    EXPECT_NEAR(s->alpha.get(), 0.75, 1e-9);
    EXPECT_TRUE(oldScene);
    EXPECT_EQ(dir.sceneCount(), 2u);
    d.step(9);  // 0.3 s
    EXPECT_NEAR(s->alpha.get(), 1, 1e-9);
    EXPECT_FALSE(oldScene);
    EXPECT_EQ(dir.sceneCount(), 1u);
}

TEST(Director, SecondChangeDuringAFadeFinishesTheFirst) {
    Driver d;
    auto& dir = d.root().add<Director>();
    dir.unwindToScene(std::make_unique<Entity>("a"));
    auto a = dir.topScene()->handle();
    Entity& b = dir.unwindToScene(std::make_unique<Entity>("b"), Director::Fade{0.3, ease::linear});
    // Taken while b is alive: the next change destroys it, and the reference must not be used
    // after that.
    auto hb = b.handle();
    // Three frames are well short of the 18 the fade needs, so both a and b still exist when c
    // comes in.
    d.step(3);
    dir.unwindToScene(std::make_unique<Entity>("c"));
    EXPECT_FALSE(a);
    EXPECT_FALSE(hb);  // no fade for c: everything else goes at once
    EXPECT_EQ(dir.sceneCount(), 1u);
    EXPECT_EQ(dir.topScene()->name, "c");
}

TEST(Timers, OrderRepeatAndCancel) {
    SimClock clock(0);
    Timers timers(clock);
    Scope owner;
    std::vector<std::string> fired;
    // The timers are set out of order on purpose. The pass at 25 ms runs a10 and the repeat due at
    // 20; the pass at 45 ms runs both timers of 30 and then the repeat due at 40.
    timers.after(owner, 30, [&] { fired.push_back("b30"); });
    timers.after(owner, 10, [&] { fired.push_back("a10"); });
    timers.after(owner, 30, [&] { fired.push_back("c30"); });  // tie: in the order set
    auto rep = timers.every(owner, 20, [&] { fired.push_back("r"); });
    clock.advance(25);
    timers.fire();
    clock.advance(20);
    timers.fire();
    EXPECT_EQ(fired, (std::vector<std::string>{"a10", "r", "b30", "c30", "r"}));
    timers.cancel(rep);
    // Far enough for several more periods, so a repeat that survived the cancel would surely fire.
    clock.advance(100);
    fired.clear();
    timers.fire();
    EXPECT_TRUE(fired.empty());
}

// A box that slept, or a stalled process: the repeat fires once, not once
// per missed period, and keeps its phase.
TEST(Timers, ARepeatThatMissedPeriodsFiresOnce) {
    struct Case {
        double late;  // ms past the first deadline at the pass
        double next;  // its next deadline
    };
    // The next deadline is the first multiple of 1000 after the time of the pass. At 1999 ms that
    // is 2000, but at exactly 2000 ms it is 3000, because the deadline being met then counts as
    // used up. At 5500 ms it is 6000, not 6500: the phase is kept.
    const Case cases[] = {{0, 2000}, {999, 2000}, {1000, 3000}, {4500, 6000}, {3600.0 * 1000, 3602000}};
    for (const Case& c : cases) {
        SimClock clock(0);
        Timers timers(clock);
        Scope owner;
        int calls = 0;
        timers.every(owner, 1000, [&] { ++calls; });
        clock.advance(1000 + c.late);
        timers.fire();
        EXPECT_EQ(calls, 1) << c.late;
        EXPECT_DOUBLE_EQ(timers.nextDeadline(), c.next) << c.late;
        // The clock is put exactly on the deadline, which shows that a timer is due at that moment
        // and not only after it.
        clock.set(c.next);
        timers.fire();
        EXPECT_EQ(calls, 2) << c.late;
    }
}

// Set while timers fire, a timer waits for the next pass, whatever its delay;
// a "next tick" timer that sets itself again returns.
TEST(Timers, ATimerSetDuringAPassFiresAtTheNextPass) {
    for (double ms : {0.0, 1.0, -5.0}) {
        SimClock clock(0);
        Timers timers(clock);
        Scope owner;
        std::vector<std::string> fired;
        // A std::function, because the handler has to name itself in order to set itself again.
        std::function<void()> tick = [&] {
            fired.push_back("tick");
            // The bound makes a pass that wrongly runs new timers come to an end, so the test
            // fails instead of hanging.
            if (fired.size() < 100) timers.after(owner, ms, tick);
        };
        timers.after(owner, 10, [&] {
            fired.push_back("first");
            timers.after(owner, ms, tick);
        });
        clock.advance(20);
        timers.fire();
        EXPECT_EQ(fired, (std::vector<std::string>{"first"})) << ms;
        clock.advance(1);
        timers.fire();
        EXPECT_EQ(fired, (std::vector<std::string>{"first", "tick"})) << ms;
        clock.advance(1);
        timers.fire();
        EXPECT_EQ(fired.size(), 3u) << ms;
    }
}

TEST(Timers, IgnoreTimeScaleAndFireBetweenFrames) {
    Driver d;
    Entity& e = d.root().addChild();
    // A scale of 0 stops time for the entity that owns the timer, yet the timer still fires:
    // ownership decides its lifetime, not its clock.
    e.add<TimeScale>(0.0);
    int fired = 0;
    d.app().timers().after(e.scope(), 100, [&] { ++fired; });
    // Six steps bring the time to the deadline, and the timer is served in the seventh.
    d.step(6);  // 100 ms at 60 fps
    EXPECT_EQ(fired, 0);
    d.step(1);
    EXPECT_EQ(fired, 1);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const double x = a.next();
        EXPECT_EQ(x, b.next());
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 1);
        // Another seed may repeat a single value by chance, so one difference in a hundred draws
        // is enough.
        differs |= x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, RangeAndChanceHelpers) {
    Random r(7);
    struct Case {
        int lo, hi;
    };
    for (const Case c : {Case{3, 5}, Case{-2, 2}, Case{4, 4}, Case{9, 1}}) {
        // An empty or reversed range yields just its lower end, so for 9..1 the top is 9 and the
        // list has one slot.
        const int top = std::max(c.lo, c.hi <= c.lo ? c.lo : c.hi);
        std::vector<int> hits(static_cast<std::size_t>(top - c.lo + 1), 0);
        for (int i = 0; i < 2000; ++i) {
            const int v = r.rangeInt(c.lo, c.hi);
            // Fatal, because a value outside the range would index outside the list below.
            ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
            ASSERT_LE(v, top) << c.lo << ".." << c.hi;
            ++hits[static_cast<std::size_t>(v - c.lo)];
        }
        for (int h : hits) EXPECT_GT(h, 0) << "every value of " << c.lo << ".." << c.hi << " comes up";
    }
    for (int i = 0; i < 1000; ++i) {
        const double v = r.range(-1.5, 2.5);
        ASSERT_GE(v, -1.5);
        ASSERT_LT(v, 2.5);
    }
    // Equal or reversed bounds give the lower one, here for real numbers as well as for whole
    // ones.
    EXPECT_EQ(r.range(3, 3), 3);
    EXPECT_EQ(r.range(3, 1), 3);
    int heads = 0, never = 0, always = 0;
    for (int i = 0; i < 4000; ++i) {
        heads += r.chance(0.25);
        never += r.chance(0);
        always += r.chance(1);
    }
    EXPECT_EQ(never, 0);
    EXPECT_EQ(always, 4000);
    // The mean is 4000 * 0.25 = 1000 with a standard deviation of about 27, so 120 is more than
    // four of them. With the seed fixed, the count is the same in each run.
    EXPECT_NEAR(heads, 1000, 120);
}

TEST(Random, EveryDrawTakesOneStepWhateverItsOdds) {
    // A chance that cannot fail still draws, so later draws do not shift with the odds.
    Random a(5), b(5);
    a.chance(1);
    b.chance(0.5);
    EXPECT_EQ(a.nextU64(), b.nextU64());
}

TEST(Random, MixedSeedsDependOnEveryPartAndItsPlace) {
    const auto s = Random::mixSeed({42, 3, 1});
    EXPECT_EQ(s, Random::mixSeed({42, 3, 1}));
    EXPECT_NE(s, Random::mixSeed({42, 3, 2}));
    // The same numbers in other places have to give another seed; a plain sum or exclusive or of
    // the parts would not notice the swap.
    EXPECT_NE(s, Random::mixSeed({42, 1, 3}));
    EXPECT_NE(s, Random::mixSeed({43, 3, 1}));
}

}  // namespace
