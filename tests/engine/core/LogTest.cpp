/*
 * Checks the log file from outside, by reading what lands in a folder made fresh for each fixture
 * test. Opening the log moves the file of the run before aside, keeps the new one private to its
 * owner and reports failure without stopping later logging. Log settings outlast a test, so the
 * fixture puts them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed
// comparison.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sg-log-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the template has to be a
        // writable array and not a literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        engine::setLogQuiet(true);
    }
    void TearDown() override {
        engine::setLogFile("");
        engine::setLogQuiet(false);
        fs::remove_all(dir);
    }
    // One run of the game: opens its log and writes one line.
    void run(const std::string& line) {
        ASSERT_TRUE(engine::setLogFile((dir / "game.log").string()));
        engine::logInfo(line);
    }
    fs::path dir;
};

}  // namespace

TEST_F(LogFile, KeepsThisRunAndThePreviousOne) {
    run("first run");
    EXPECT_FALSE(fs::exists(dir / "game.prev.log"));
    run("second run");
    EXPECT_EQ(slurp(dir / "game.log"), "[info] second run\n");
    EXPECT_EQ(slurp(dir / "game.prev.log"), "[info] first run\n");
    // Only one earlier run is kept: this moves the second over the first.
    run("third run");
    EXPECT_EQ(slurp(dir / "game.log"), "[info] third run\n");
    EXPECT_EQ(slurp(dir / "game.prev.log"), "[info] second run\n");
}

TEST_F(LogFile, OnlyTheOwnerCanReadIt) {
    // An old log left readable by all, and a umask that would let the new one be.
    std::ofstream(dir / "game.log") << "old\n";
    fs::permissions(dir / "game.log", fs::perms(0644));
    // With no mask, a file created the ordinary way would be open to others, so the 0600 below has
    // to come from the logger. The mask belongs to the whole process and is restored right after
    // the run.
    const mode_t old = umask(0);
    run("secret-free line");
    umask(old);
    EXPECT_EQ(fs::status(dir / "game.log").permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(LogFile, ALogThatCannotBeOpenedIsSaidOnStderr) {
    const std::string path = (dir / "missing-folder" / "game.log").string();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(engine::setLogFile(path));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open the log file " + path), std::string::npos) << err;
    engine::logInfo("still fine");  // goes nowhere but stderr, and does not crash
}

TEST(LogPath, PreviousRunGoesBeforeTheExtension) {
    // Only a dot inside the file name marks an extension. The dot in the folder "/data.d" does not
    // count, nor does the one that begins ".log", so both get the suffix at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"game.log", "game.prev.log"},
        {"/data/game.log", "/data/game.prev.log"},
        {"/data.d/game", "/data.d/game.prev"},
        {"/data/.log", "/data/.log.prev"},
    };
    for (const auto& [path, previous] : cases) EXPECT_EQ(engine::previousLogPath(path), previous) << path;
}
