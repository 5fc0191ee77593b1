#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/GameBinary.h"
#include "tests/support/GameHarness.h"

// The checked-in recording of gate 3 replays digest for digest. A change that
// alters what a battle does fails here at the first digest that differs;
// tools/record-replay records it anew on purpose.

namespace {

namespace fs = std::filesystem;
using gametest::GameBinary;

const fs::path kFixture = fs::path(SG_FIXTURE_DIR) / "replay-gate3";

using gametest::readText;

TEST(Replay, TheRecordedGateThreeStillPlaysTheSame) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    const fs::path dir = GameBinary::freshOutputDir();
    GameBinary game(dir / "replay");
    game.writeStore(nlohmann::json::parse(readText(kFixture / "save.json")).get<GameBinary::Store>());

    const GameBinary::Exit e = game.run({}, {"--verify", (kFixture / "gate3.rec").string()});
    EXPECT_EQ(e.status, 0) << e.err << "\nIf the change means to alter the battle, run tools/record-replay.";
    EXPECT_NE(e.err.find("the run matches the recording"), std::string::npos) << e.err;

    // The recording holds the whole gate: the battle ran to its end and the
    // result dialog led out of it.
    const std::string rec = readText(kFixture / "gate3.rec");
    const std::size_t battle = rec.find("screen=GameScene");
    ASSERT_NE(battle, std::string::npos) << rec;
    const bool left = rec.find("screen=HomeScene", battle) != std::string::npos ||
                      rec.find("screen=MapSceneTV", battle) != std::string::npos;
    EXPECT_TRUE(left) << rec;
    EXPECT_NE(readText(game.dataDir() / "battle.log").find("\"event\":\"end\""), std::string::npos);
}

}  // namespace
