/*
 * Runs the command-line parser over one long valid line and then over a table of lines it must
 * refuse. Each refusal has to be an std::invalid_argument whose text contains the given phrase, so
 * the message is tested along with the rejection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Options.h"

using namespace engine;

namespace {

TEST(Options, ParsesTheHarnessCommandLine) {
    // "3:a:b.png" is split at its first colon, giving frame 3 and the path "a:b.png", so a path
    // may hold colons itself.
    Options o = parseOptions({"--headless", "--fixed-step", "--frames", "120", "--screenshot", "59:shot.png",
                              "--screenshot", "3:a:b.png", "--data-dir", "/tmp/x", "--seed", "7", "--keys", "k",
                              "--record", "run.rec"});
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
    EXPECT_EQ(o.recordFile, "run.rec");
    // This is 2^64 - 1, the largest seed that fits; the table below refuses the next number up.
    EXPECT_EQ(parseOptions({"--seed", "18446744073709551615"}).seed, 18446744073709551615u);
}

struct BadCommandLine {
    std::vector<std::string> args;
    const char* says;  // part of the error
};

class OptionsRefuse : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(OptionsRefuse, NamingTheOption) {
    try {
        // Returning normally leads to FAIL. An exception of another type is not caught here, and
        // GoogleTest reports it as a failure too.
        parseOptions(GetParam().args);
        FAIL() << "taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

// Frames count from 0, so 60 frames end with frame 59 and a screenshot at 60 is refused. The row
// with --screenshot ahead of --frames shows that this check does not depend on the order of
// options. Rows about conflicts between --record, --verify and --keys pass --fixed-step, so that
// its absence is not the error found. Numbers may carry no sign, not even a plus.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsRefuse,
    ::testing::Values(BadCommandLine{{"--frames"}, "--frames needs a value"},
                      BadCommandLine{{"--frames", "x"}, "--frames: not a whole number"},
                      BadCommandLine{{"--frames", "-3"}, "--frames: not a whole number"},
                      BadCommandLine{{"--frames", "+3"}, "--frames: not a whole number"},
                      BadCommandLine{{"--frames", "0"}, "--frames: at least 1"},
                      BadCommandLine{{"--frames", "99999999999999999999"}, "--frames: too large"},
                      BadCommandLine{{"--seed", "-1"}, "--seed: not a whole number"},
                      BadCommandLine{{"--seed", "1x"}, "--seed: not a whole number"},
                      BadCommandLine{{"--seed", "18446744073709551616"}, "below 2^64"},
                      BadCommandLine{{"--screenshot", "59"}, "FRAME:PATH"},
                      BadCommandLine{{"--frames", "60", "--screenshot", "60:a.png"}, "ends after frame 59"},
                      BadCommandLine{{"--screenshot", "200:a.png", "--frames", "100"}, "200:a.png"},
                      BadCommandLine{{"--data-dir", ""}, "--data-dir: empty"},
                      BadCommandLine{{"--fixed-step", "--record", "a", "--verify", "b"}, "one at a time"},
                      BadCommandLine{{"--fixed-step", "--verify", "a", "--keys", "k"}, "leave out --keys"},
                      BadCommandLine{{"--record", "a"}, "--record needs --fixed-step"},
                      BadCommandLine{{"--verify", "a"}, "--verify needs --fixed-step"},
                      BadCommandLine{{"--bogus"}, "unknown option: --bogus"}));

}  // namespace
