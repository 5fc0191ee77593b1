#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/GameBinary.h"
#include "tests/support/GameHarness.h"

// The game binary started on a store that another program holds locked: it
// waits on its loading screen, says so, and never shows a new game over the
// save it could not read; once the lock is gone the save is played.

namespace {

namespace fs = std::filesystem;
using gametest::GameBinary;
using gametest::KeyLines;

TEST(LockedStoreBinaryRoad, WaitsOnTheLoadingScreenAndSaysSoInsteadOfANewGame) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    const fs::path dir = GameBinary::freshOutputDir();
    GameBinary game(dir / "locked");
    const GameBinary::Store saved = {{"curTutStep", 13},
                                     {"gateList", gametest::gatesUpTo(4)},
                                     {"curMap", 4},
                                     {"coin", 4321},
                                     {"roleName", "蓝国栋"}};
    game.writeStore(saved);

    sqlite3* holder = nullptr;
    const std::string path = (game.dataDir() / "store.db").string();
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Twenty seconds of the game's clock with the lock held all along.
    const GameBinary::Exit waited = game.run(KeyLines{}, {"--frames", "1200"});
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(waited.status, 0) << waited.err;
    EXPECT_EQ(game.screens(), std::vector<std::string>{"PreloadScene"}) << game.log();
    EXPECT_NE(game.log().find("still locked by another program"), std::string::npos) << game.log();
    EXPECT_EQ(game.store(), saved) << "nothing written over the save";

    // Free again: the title, and the save it holds.
    KeyLines keys;
    keys.wait("StartScene").tap("Enter", 30).wait("HomeScene");
    const GameBinary::Exit played = game.run(keys, {"--frames", "600"});
    EXPECT_EQ(played.status, 0) << played.err;
    const std::vector<std::string> screens = game.screens();
    ASSERT_GE(screens.size(), 3u) << game.log();
    EXPECT_EQ(screens[1], "StartScene");
    EXPECT_EQ(game.store().at("coin"), 4321);
    EXPECT_EQ(game.store().at("roleName"), "蓝国栋");
}

}  // namespace
