/*
 * Feeds key presses and fixed steps to a Driver and watches what listeners receive. The cases
 * check that a held key is reported once, that Back counts as taken only while something is
 * connected to it, and that a seed and a key script together determine a run.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/core/Options.h"

using namespace engine;

namespace {

TEST(Input, HeldKeyGivesOneKeyDown) {
    Driver d;
    std::vector<std::string> events;
    d.app().keyboard().down.connect(d.root().scope(), [&](const std::string& k) { events.push_back("down " + k); });
    d.app().keyboard().up.connect(d.root().scope(), [&](const std::string& k) { events.push_back("up " + k); });
    d.press("Left");
    d.press("Left");  // auto-repeat while held
    d.step();
    // Still held from before the step, so stepping a frame must not make the key count as newly
    // pressed. The second release below is dropped in the same way.
    d.press("Left");
    d.release("Left");
    d.release("Left");
    d.press("Left");
    EXPECT_EQ(events, (std::vector<std::string>{"down Left", "up Left", "down Left"}));
}

TEST(Input, BackIsConsumedOnlyWhileSomethingListens) {
    {
        Driver d;
        d.press("Back");
        d.release("Back");
        EXPECT_TRUE(d.app().quitting());  // nobody took it: the app leaves
    }
    Driver d2;
    int backs = 0;
    Scope owner;
    d2.app().keyboard().back.connect(owner, [&] { ++backs; });
    d2.press("Back");
    d2.release("Back");
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(d2.app().quitting());
    EXPECT_TRUE(d2.app().keyboard().emitBack());
    EXPECT_EQ(backs, 2);
    // Cutting the scope disconnects the listener, so the next emitBack finds nobody and reports
    // false.
    owner.cut();
    EXPECT_FALSE(d2.app().keyboard().emitBack());
}

// Two fixed-step runs with the same seed and keys end in the same state.
std::vector<double> scriptedRun(std::uint64_t seed) {
    Options o;
    o.seed = seed;
    o.seedGiven = true;
    Driver d(nullptr, o);
    std::vector<double> trace;
    double pos = 0;
    d.app().keyboard().down.connect(d.root().scope(), [&](const std::string& k) {
        // Random numbers are drawn only on key presses, so the trace depends on the seed as well
        // as on which keys arrive and when.
        pos += (k == "Left" ? -1 : 1) * d.app().random().next();
    });
    Scope owner;
    // Adding the clock to the position makes a timer that fires at a different time change the
    // trace too.
    d.app().timers().every(owner, 250, [&] { trace.push_back(pos + d.app().clock().nowMs()); });
    for (int i = 0; i < 120; ++i) {
        // Taps fall on multiples of 7: Right at 0, 14 and 28, Left at 7, 21 and 35, and so on.
        if (i % 7 == 0) d.tap(i % 2 ? "Left" : "Right");
        d.step();
    }
    return trace;
}

TEST(Harness, FixedStepRunsAreIdentical) {
    EXPECT_EQ(scriptedRun(5), scriptedRun(5));
    EXPECT_NE(scriptedRun(5), scriptedRun(6));
}

}  // namespace
