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
    owner.cut();
    EXPECT_FALSE(d2.app().keyboard().emitBack());
}

TEST(Input, ScriptedKeysArriveAtTheirFrames) {
    std::istringstream script("# comment\n2 down Enter\n\n3 up Enter\n1 down A\n");
    Driver d;
    d.app().setScriptedKeys(parseKeyScript(script, "keys.txt"));
    std::vector<std::string> events;
    d.app().keyboard().down.connect(d.root().scope(), [&](const std::string& k) {
        events.push_back(std::to_string(d.app().tickCount()) + " " + k);
    });
    d.step(5);
    EXPECT_EQ(events, (std::vector<std::string>{"1 A", "2 Enter"}));
}

TEST(Options, ParsesTheHarnessCommandLine) {
    Options o = parseOptions({"--headless", "--fixed-step", "--frames", "120", "--screenshot", "59:shot.png",
                              "--screenshot", "3:a:b.png", "--data-dir", "/tmp/x", "--seed", "7", "--keys", "k"});
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fixedStep);
    EXPECT_EQ(o.frames, 120);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 59);
    EXPECT_EQ(o.screenshots[1].path, "a:b.png");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.keysFile, "k");
}

TEST(Options, RejectsBadInputNamingIt) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "x"}, {"--frames", "-3"}, {"--screenshot", "59"}, {"--seed", "1x"}, {"--bogus"}};
    for (auto& args : bad) EXPECT_THROW(parseOptions(args), std::invalid_argument) << args[0];

    const char* badScripts[] = {"1 down", "x down Enter", "1 sideways Enter", "1 down Escape", "1 up A extra"};
    for (const char* text : badScripts) {
        std::istringstream in(text);
        try {
            parseKeyScript(in, "keys.txt");
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("keys.txt:1"), std::string::npos) << e.what();
        }
    }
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
        pos += (k == "Left" ? -1 : 1) * d.app().random().next();
    });
    Scope owner;
    d.app().timers().every(owner, 250, [&] { trace.push_back(pos + d.app().clock().nowMs()); });
    for (int i = 0; i < 120; ++i) {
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
