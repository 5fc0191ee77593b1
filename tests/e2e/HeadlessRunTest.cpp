/*
 * Runs the game through the shell and judges it from outside, by its exit status, its stderr and
 * the files it leaves. The tests cover a recording and its replay, a key script that waits in
 * vain, battles compared by seed, and options the game refuses. The runs of a test get data
 * folders by name under one folder that SetUp empties first, so their logs and pictures can be
 * compared side by side.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/GameBinary.h"
#include "tests/support/GameHarness.h"

namespace {

namespace fs = std::filesystem;

using gametest::readText;

// The game binary run headless on the fixed step in a folder of the test's own.
class HeadlessRun : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp at once and the test body is not run, so no test sees an unset
    // dir.
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
        dir = gametest::GameBinary::freshOutputDir();
    }

    struct Result {
        int status = -1;
        std::string err;
    };
    // Runs the game with these options over a data folder of this name.
    Result run(const std::string& data, const std::string& args) {
        // The error file lies beside the data folder, not in it. Running the same name twice
        // overwrites this file and reuses the folder.
        const fs::path err = dir / (data + ".err");
        const std::string cmd = std::string(SG_GAME_BINARY) + " --headless --fixed-step --data-dir " +
                                (dir / data).string() + " " + args + " 2> " + err.string() + " > /dev/null";
        // std::system returns a wait status, not the exit code, so the code has to be extracted.
        // The shell splits args, which lets one string carry several options.
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(err)};
    }
    // The log of a run without its screenshot lines and the game server's
    // replies (those arrive when the network answers, not at a fixed frame).
    std::vector<std::string> steadyLog(const std::string& data) {
        std::vector<std::string> out;
        std::istringstream in(readText(dir / data / "game.log"));
        for (std::string l; std::getline(in, l);)
            if (l.find("screenshot") == std::string::npos && l.find("HTTP") == std::string::npos &&
                l.find("the run matches") == std::string::npos)
                out.push_back(l);
        return out;
    }

    fs::path dir;
};

TEST_F(HeadlessRun, ARecordedRunThroughTheOpeningVerifiesWithoutScreenshotsAndFailsAtAnAlteredDigest) {
    const fs::path rec = dir / "opening.rec";
    const fs::path shot = dir / "opening.png";
    // The screenshot at frame 400 makes this run draw; the replay below asks for none, so matching
    // digests show that drawing does not affect play.
    const Result recorded = run("first", "--frames 1500 --seed 4 --record " + rec.string() + " --screenshot 400:" +
                                             shot.string());
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_GT(fs::file_size(shot), 1000u);

    // The same run, not drawn at all: the same digests and the same log.
    const Result verified = run("replay", "--verify " + rec.string());
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_NE(verified.err.find("the run matches the recording"), std::string::npos) << verified.err;
    EXPECT_EQ(steadyLog("first"), steadyLog("replay"));
    EXPECT_NE(readText(rec).find("\n300 digest screen=StartScene save="), std::string::npos) << readText(rec);

    // One digest line altered: the replay stops at its frame.
    std::vector<std::string> lines;
    {
        // The whole recording is read into memory first, because opening the same file for writing
        // below empties it.
        std::istringstream in(readText(rec));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    bool altered = false;
    for (std::string& l : lines)
        if (l.rfind("900 digest ", 0) == 0) {
            // Swaps the last character for one certain to differ: a 0 becomes 1, anything else
            // becomes 0. The line keeps its length and form, so only the digest's content is
            // wrong.
            l.back() = l.back() == '0' ? '1' : '0';
            altered = true;
        }
    // Without a digest at frame 900 nothing would have been altered, and the failure expected
    // below would be missing for the wrong reason.
    ASSERT_TRUE(altered) << readText(rec);
    {
        std::ofstream out(rec, std::ios::trunc);
        for (const std::string& l : lines) out << l << "\n";
    }
    const Result failed = run("altered", "--verify " + rec.string());
    EXPECT_EQ(failed.status, 1) << failed.err;
    EXPECT_NE(failed.err.find("differs from the recording at frame 900"), std::string::npos) << failed.err;
    // The digests before the altered one still have to match, so frame 600 must not be named.
    EXPECT_EQ(failed.err.find("frame 600"), std::string::npos) << failed.err;
}

TEST_F(HeadlessRun, AKeyScriptWaitingForAScreenThatNeverComesEndsWithStatusThree) {
    const fs::path keys = dir / "keys.txt";
    // The second wait is the script's fourth line, which is the ":4:" expected in the message.
    // HomeScene does not come within the 120 frames, so the last two keys are not reached.
    std::ofstream(keys) << "wait StartScene\n+10 down Enter\n+2 up Enter\nwait HomeScene\n+5 down Enter\n";
    const Result r = run("wait", "--frames 120 --seed 1 --keys " + keys.string());
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find(keys.string() + ":4: wait HomeScene: the screen never came (last screen StartScene"),
              std::string::npos)
        << r.err;
}

TEST_F(HeadlessRun, TheOpeningLeadsIntoGateOneAndTheSameSeedPlaysTheSameBattle) {
    const fs::path keys = dir / "right.txt";
    std::ofstream(keys) << "wait GameScene\n+150 down Right\n";
    // Plays one battle and returns its log with the raw bytes of a screenshot taken at frame 2290,
    // ten before the end. The status is checked with EXPECT because gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    auto battle = [&](const std::string& data, int seed) {
        const fs::path shot = dir / (data + ".png");
        const Result r = run(data, "--frames 2300 --seed " + std::to_string(seed) + " --keys " + keys.string() +
                                       " --screenshot 2290:" + shot.string());
        EXPECT_EQ(r.status, 0) << r.err;
        return std::make_pair(readText(dir / data / "battle.log"), readText(shot));
    };
    const auto [logA, shotA] = battle("a", 3);
    const auto [logB, shotB] = battle("b", 3);
    // The third battle changes only the seed. Without it, a game that ignored its seed would pass
    // the comparison of the first two.
    const auto [logC, shotC] = battle("c", 4);
    // Checked before the comparisons, since two empty logs would also be equal.
    ASSERT_NE(logA.find("\"event\":\"begin\",\"gate\":\"1\""), std::string::npos) << logA;
    EXPECT_NE(logA.find("\"event\":\"spawn\""), std::string::npos);
    EXPECT_EQ(logA, logB);
    EXPECT_EQ(shotA, shotB);
    EXPECT_GT(shotA.size(), 1000u);
    EXPECT_NE(logA, logC);
}

// What the binary refuses before it starts, with status 2 and a line naming it.
TEST_F(HeadlessRun, RefusesInputItCannotUse) {
    struct Case {
        std::string args;
        std::string says;
    };
    const Case cases[] = {
        {"--frames 10 --keys " + dir.string(), "is a directory"},
        {"--frames 10 --screenshot 5:" + (dir / "no-folder" / "a.png").string(), "no folder"},
        {"--frames 10 --verify " + (dir / "missing.rec").string(), "cannot read the recording"},
        {"--frames 0", "--frames: at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The cases can share one data folder because each is expected to be refused before play
        // starts.
        const Result r = run("refused", c.args);
        // Status 2 keeps a refusal apart from a replay that differs, which ends with 1, and a
        // script left waiting, which ends with 3.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
