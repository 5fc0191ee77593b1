/*
 * Drives whole app runs frame by frame, feeding them key scripts, screens, screenshot requests and
 * recordings, and checks the key events, log lines and exit status that come out. ScriptedRun
 * holds one such run: it builds a driver, notes key events with their tick and sends log lines to
 * a list shared by the whole program. CounterRun adds state that the keys change, so that a digest
 * has something to compare. Since the log hook and its list are shared, one run has to end before
 * the next is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/core/KeyScript.h"
#include "engine/core/Log.h"
#include "engine/core/Recording.h"
#include "tests/support/ParamName.h"
#include "tests/support/TestOutput.h"

using namespace engine;

namespace {

// The log hook captures nothing and reaches the lines through here. Building a ScriptedRun empties
// the list, so logged() sees the lines of the newest run.
std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Every key event as "TICK down KEY", and the log, of a driver's run.
struct ScriptedRun {
    explicit ScriptedRun(Options o = {}) : driver(nullptr, std::move(o)) {
        logLines().clear();
        setLogQuiet(true);
        setLogHook([](LogLevel, const std::string& l) { logLines().push_back(l); });
        auto note = [this](const char* dir) {
            return [this, dir](const std::string& k) {
                // The tick is read when the event fires, not when the script is parsed, so the
                // text tells the frame at which the key really arrived.
                events.push_back(std::to_string(driver.app().tickCount()) + " " + dir + " " + k);
            };
        };
        // The handlers keep a pointer to this object, so a run has to stay where it was built.
        driver.app().keyboard().down.connect(driver.root().scope(), note("down"));
        driver.app().keyboard().up.connect(driver.root().scope(), note("up"));
    }
    ~ScriptedRun() {
        // The hook outlives the object unless it is taken off here, and later tests would go on
        // filling the list with their log quiet.
        setLogHook(nullptr);
        setLogQuiet(false);
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    Driver driver;
    std::vector<std::string> events;
};

// Parses from memory. The file name is only a label, which shows up in messages such as
// "keys.txt:2".
KeyScript script(const std::string& text) {
    std::istringstream in(text);
    return KeyScript::parse(in, "keys.txt");
}

struct ScriptCase {
    const char* what;
    const char* text;
    // Screens shown by the test: at this tick, this name.
    std::vector<std::pair<long, std::string>> screens;
    std::vector<std::string> events;
};

class KeyScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScripts, ArriveAtTheirFrames) {
    const ScriptCase& c = GetParam();
    ScriptedRun run;
    run.driver.app().setKeyScript(script(c.text));
    // Forty frames go well past the last expected event, at tick 21, so a key that arrives twice
    // or too late shows up as well.
    for (long t = 0; t < 40; ++t) {
        // The screen is announced before the step, when t steps are done. HomeScene at 10
        // therefore puts "5 down Up" at tick 15, and the "+2" after it at 17.
        for (const auto& [at, name] : c.screens)
            if (at == t) run.driver.app().screenShown(name);
        run.driver.step();
    }
    EXPECT_EQ(run.events, c.events);
}

// A "+" line counts from the line before it: 4, then 4 + 3 = 7, then 7 + 0 = 7. After a wait the
// count starts at the screen, not at the last key: with the release at 10 and the screen at 7, "+5
// down A" lands on 12, not 15.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyScripts,
    ::testing::Values(
        ScriptCase{"absolute frames, sorted", "# comment\n2 down Enter\n\n3 up Enter\n1 down A\n", {},
                   {"1 down A", "2 down Enter", "3 up Enter"}},
        ScriptCase{"lower-case letters", "1 down w\n2 up w\n", {}, {"1 down W", "2 up W"}},
        ScriptCase{"counted from the line before", "4 down Left\n+3 up Left\n+0 down Right\n", {},
                   {"4 down Left", "7 up Left", "7 down Right"}},
        ScriptCase{"lines after a wait count from the screen",
                   "1 down Enter\n+1 up Enter\nwait HomeScene\n5 down Up\n+2 up Up\n",
                   {{3, "StartScene"}, {10, "HomeScene"}},
                   {"1 down Enter", "2 up Enter", "15 down Up", "17 up Up"}},
        ScriptCase{"a screen shown before the line above fired ends no later wait",
                   "5 down Enter\nwait HomeScene\n+1 up Enter\n", {{2, "HomeScene"}, {20, "HomeScene"}},
                   {"5 down Enter", "21 up Enter"}},
        ScriptCase{"a screen a key brings up ends the wait after the key's release",
                   "5 down Enter\n+5 up Enter\nwait HomeScene\n+5 down A\n", {{7, "HomeScene"}},
                   {"5 down Enter", "10 up Enter", "12 down A"}},
        ScriptCase{"a wait for a screen that never comes holds the rest", "1 down A\nwait MapSceneTV\n2 up A\n",
                   {{5, "HomeScene"}}, {"1 down A"}}),
    [](const auto& info) { return gametest::paramName(info.param.what); });

TEST(KeyScript, RefusesBadLinesNamingThem) {
    // Each entry breaks one rule: a missing or extra word, an unknown verb or key, a bad frame
    // number, a bad coordinate. "5x" starts as a number and strtod would even read "nan", so a
    // parser that checks only for some leading number would let them in.
    const char* bad[] = {"1 down",       "x down Enter", "1 sideways Enter", "1 down Escape", "1 up A extra",
                         "-1 down A",    "+x down A",    "wait",             "wait A B",      "1 down ab",
                         "1 press 10",   "1 press a 10", "1 move 1 2 3",     "1 release 5x 6", "1 press nan 1"};
    for (const char* text : bad) {
        // The comment line in front puts the bad line second, so finding "keys.txt:2" also proves
        // that comment lines are counted.
        std::istringstream in(std::string("# first\n") + text);
        try {
            KeyScript::parse(in, "keys.txt");
            // Reached only when parse returns normally, which means that the bad line was
            // accepted.
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("keys.txt:2"), std::string::npos) << e.what();
        }
    }
    const std::string dir = gametest::testOutputDir();
    // On POSIX systems a directory can open as a stream and fail only when read, so it is a
    // different case from the missing path below.
    EXPECT_THROW(KeyScript::load(dir), std::invalid_argument);
    EXPECT_THROW(KeyScript::load(dir + "/no-such-script"), std::invalid_argument);
}

TEST(KeyScript, AWaitThatNeverComesEndsTheRunWithStatusThree) {
    {
        // The inner block ends this run before the next one starts. If both were alive, they would
        // share one log list, and the first to go would remove the hook for the other.
        ScriptedRun run;
        run.driver.app().setKeyScript(script("1 down A\nwait HomeScene\n"));
        run.driver.app().screenShown("StartScene");
        run.driver.step(10);
        EXPECT_EQ(run.driver.app().finish(), 3);
        EXPECT_TRUE(
            run.logged("keys.txt:2: wait HomeScene: the screen never came (last screen StartScene, frame 10)"));
    }
    // The wait is the script's last line, with no key after it. Once its screen has come nothing
    // is pending and the status is 0.
    ScriptedRun done;
    done.driver.app().setKeyScript(script("wait HomeScene\n"));
    done.driver.app().screenShown("HomeScene");
    done.driver.step();
    EXPECT_EQ(done.driver.app().finish(), 0);
}

// Draws the frames it is asked for and counts them.
class CountingBackend : public NullBackend {
public:
    // The driver takes ownership of the back end, so the count lives in the test, which has to
    // keep it alive longer than the driver.
    explicit CountingBackend(int& drawn) : drawn_(drawn) {}
    Graphics& beginFrame() override {
        ++drawn_;
        return NullBackend::beginFrame();
    }
    // Reports success without writing, so the requested pictures count as done and finish() can
    // return 0.
    bool screenshot(const std::string&, std::string&) override { return true; }

private:
    int& drawn_;
};

TEST(App, HeadlessDrawsOnlyTheFramesScreenshotted) {
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        Options o;
        o.headless = headless;
        o.screenshots = {{3, "a.png"}, {7, "b.png"}};
        int drawn = 0;
        Driver d(std::make_unique<CountingBackend>(drawn), o);
        int updates = 0;
        struct Count : Component {
            explicit Count(int& n) : n_(n) {}
            void onUpdate(double) override { ++n_; }
            int& n_;
        };
        d.root().add<Count>(updates);
        d.step(10);
        EXPECT_EQ(updates, 10);
        // Ten steps update ten times in both modes. With a window each step draws; headless, just
        // frames 3 and 7 do, because a screenshot needs them.
        EXPECT_EQ(drawn, headless ? 2 : 10);
        EXPECT_EQ(d.app().finish(), 0);
    }
}

TEST(App, AScreenshotNotWrittenOrNeverReachedFailsTheRun) {
    Options o;
    o.screenshots = {{2, "/nonexistent/a.png"}};
    {
        ScriptedRun bad(o);  // the null back end writes no pictures
        bad.driver.step(5);
        EXPECT_EQ(bad.driver.app().finish(), 1);
        EXPECT_TRUE(bad.logged("screenshot /nonexistent/a.png not written"));
    }

    o.screenshots = {{50, "late.png"}};
    // Five steps never reach frame 50, so the request is still open at finish(), which fails the
    // run even though no write was tried.
    ScriptedRun early(o);
    early.driver.step(5);
    EXPECT_EQ(early.driver.app().finish(), 1);
    EXPECT_TRUE(early.logged("late.png not written: the run ended at frame 5"));
}

// A run whose state is a counter the keys move; the digest shows it.
struct CounterRun : ScriptedRun {
    explicit CounterRun(Options o) : ScriptedRun(std::move(o)) {
        driver.app().keyboard().down.connect(driver.root().scope(), [this](const std::string& k) {
            // Left takes one off and any other key adds seven, so Right and then Left give 7 and
            // then 6. The uneven steps tell a lost key from a swapped one.
            counter += k == "Left" ? -1 : 7;
        });
        driver.app().digest().add(driver.root().scope(), "counter", [this] { return std::to_string(counter); });
        // Building the digest draws a number and so moves the generator on. A replay matches only
        // if it takes its digests at the same frames as the recording.
        driver.app().digest().add(driver.root().scope(), "random",
                                  [this] { return std::to_string(driver.app().random().next()); });
    }
    // Runs until the app quits, at most `limit` turns.
    void runOut(int limit) {
        // A replay quits by itself at its end or at a mismatch; the limit keeps a replay that does
        // neither from running forever.
        for (int i = 0; i < limit && !driver.app().quitting(); ++i) driver.step();
    }
    int counter = 0;
};

TEST(Recording, AReplayVerifiesAndAnAlteredDigestFailsAtItsFrame) {
    const std::string path = gametest::testOutputDir() + "/counter.rec";
    Options o;
    o.seed = 9;
    o.seedGiven = true;
    {
        CounterRun rec(o);
        rec.driver.app().recordTo(path);
        rec.driver.app().setKeyScript(script("100 down Right\n+5 up Right\n500 down Left\n+5 up Left\n"));
        rec.driver.step(1000);
        EXPECT_EQ(rec.driver.app().finish(), 0);
    }
    std::vector<std::string> lines = gametest::readLines(path);
    // Fatal on purpose, as the indexes below need all nine lines. The digests fall between the
    // keys: frame 300 sees only Right (7), frame 600 sees Left too (6).
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[8], "1000 end");
    EXPECT_EQ(lines[0], "seed 9");
    EXPECT_EQ(lines[1], "100 down Right");
    EXPECT_EQ(lines[3].rfind("300 digest counter=7 random=", 0), 0u) << lines[3];
    EXPECT_EQ(lines[6].rfind("600 digest counter=6 ", 0), 0u) << lines[6];

    {
        CounterRun replay(o);
        replay.driver.app().verifyAgainst(Recording::load(path));
        replay.runOut(2000);
        EXPECT_EQ(replay.driver.app().tickCount(), 1000);
        EXPECT_EQ(replay.driver.app().finish(), 0);
        EXPECT_EQ(replay.counter, 6);
    }

    // Only the recorded value changes, not the keys, so the replay still computes 6 and disagrees
    // with the file at frame 600.
    lines[6].replace(lines[6].find("counter=6"), 9, "counter=5");
    {
        // The block closes the stream, which flushes the text before the file is loaded again.
        std::ofstream out(path, std::ios::trunc);
        for (const auto& l : lines) out << l << "\n";
    }
    CounterRun altered(o);
    altered.driver.app().verifyAgainst(Recording::load(path));
    altered.runOut(2000);
    EXPECT_EQ(altered.driver.app().tickCount(), 600);
    EXPECT_EQ(altered.driver.app().finish(), 1);
    EXPECT_TRUE(altered.logged("differs from the recording at frame 600"));
    EXPECT_TRUE(altered.logged("recorded: counter=5"));
    EXPECT_TRUE(altered.logged("this run: counter=6"));
    std::filesystem::remove(path);
}

TEST(Recording, RefusesBadLinesNamingThem) {
    const std::string path = gametest::testOutputDir() + "/bad.rec";
    // Waits and "+" counts belong to key scripts and are refused here. So are two digests for one
    // frame and an event after the end line.
    for (const char* text : {"seed x", "300 digest a\n300 digest b", "wait HomeScene", "+3 down A", "x digest a", "5 end\n10 down A"}) {
        {
            std::ofstream out(path, std::ios::trunc);
            out << "seed 1\n" << text << "\n";
        }
        try {
            Recording::load(path);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            // Only the path and colon are checked, since the offending line is the second in some
            // cases and the third in others.
            EXPECT_NE(std::string(e.what()).find(path + ":"), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(path);
}

}  // namespace
