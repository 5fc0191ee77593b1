#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/GameBinary.h"
#include "tests/support/GameTestKit.h"

// A returning player's evening with a mouse beside the remote, played by the
// game binary: on the soldier screen a press empties the second slot and the
// remote carries the third soldier into it; on the map the arrow turns to the
// next chapter and a locked tower is pressed; in the battle presses move the
// story on, the right button walks the hero, the pause button opens the
// window, whose buttons resume and then lead home. The run is recorded and
// the recording verifies.

namespace {

namespace fs = std::filesystem;
using gametest::GameBinary;
using gametest::KeyLines;

GameBinary::Store preparedSave() {
    nlohmann::json gates = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) gates.push_back(i < 7 ? 1 : i == 7 ? 0 : -1);
    return {{"curTutStep", 13},     {"gateList", gates},   {"curMap", 7}, {"coin", 20000},
            {"goldIngot", 500},     {"heroLevel", 12},     {"power", 80}, {"soldier1ID", "s001"},
            {"soldier2ID", "s002"}, {"roleName", "蓝国栋"}};
}

KeyLines evening() {
    KeyLines k;
    k.wait("StartScene").tap("Enter", 30);
    k.wait("HomeScene").tap("Left", 60).tap("Left", 20).tap("Left", 20).tap("Enter", 20);
    // The carried panel's second slot; Right twice browses the shield soldiers, Up reaches "带兵".
    k.wait("SoldierScene")
        .press(985, 369, 90)
        .tap("Right", 20)
        .tap("Right", 20)
        .tap("Up", 20)
        .tap("Enter", 20);
    k.tap("Back", 30);
    // The map opens on chapter 2 at gate 8: the arrow turns to chapter 3,
    // whose first tower is locked; the remote then starts gate 8.
    k.wait("HomeScene").tap("Enter", 60);
    k.wait("MapSceneTV").press(1180, 370, 60).press(193, 205, 60).tap("Enter", 60).tap("Enter", 30);
    // Gate 8's two story lines, then the right button held for a second,
    // the pause button, resume, the pause button again and home.
    k.wait("GameScene").press(640, 300, 60).press(640, 300, 30);
    k.press(1219, 598, 200, 60)
        .press(1228, 43, 30)
        .press(640, 347, 60)
        .press(1228, 43, 60)
        .press(640, 533, 60);
    k.wait("HomeScene");
    return k;
}

TEST(PointerBinaryRoad, ASlotEmptiedByAPressAndABattleLeftFromThePauseWindow) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    const fs::path dir = GameBinary::freshOutputDir();
    const fs::path recording = dir / "evening.rec";
    GameBinary game(dir / "evening");
    game.writeStore(preparedSave());
    const GameBinary::Exit e = game.run(evening(), {"--frames", "1800", "--record", recording.string()});
    ASSERT_EQ(e.status, 0) << e.err;

    const std::vector<std::string> road = {"PreloadScene", "StartScene", "HomeScene",    "SoldierScene",
                                           "HomeScene",    "MapSceneTV", "LoadingScene", "GameScene",
                                           "LoadingScene", "HomeScene"};
    EXPECT_EQ(game.screens(), road) << game.log();
    EXPECT_EQ(game.log().find("[error]"), std::string::npos) << game.log();
    const GameBinary::Store s = game.store();
    EXPECT_EQ(s.at("soldier1ID"), "s001");
    EXPECT_EQ(s.at("soldier2ID"), "s003");
    // The battle was paid for and left: gate 8 still open, never won.
    EXPECT_EQ(s.at("power"), 74);
    EXPECT_EQ(s.at("gateList")[7], 0);
    EXPECT_EQ(s.at("curMap"), 7);
    // The battle marched with the soldiers the screen chose.
    std::ifstream battle(game.dataDir() / "battle.log");
    std::string begin;
    std::getline(battle, begin);
    EXPECT_NE(begin.find("\"soldier2\":\"s003\""), std::string::npos) << begin;

    // The recording holds the pointer in the default window's pixels and replays it.
    std::ifstream rec(recording);
    std::string text((std::istreambuf_iterator<char>(rec)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" press 985 369\n"), std::string::npos);
    EXPECT_NE(text.find(" release 640 533\n"), std::string::npos);
    GameBinary replay(dir / "replay");
    replay.writeStore(preparedSave());
    const GameBinary::Exit v = replay.run(KeyLines(), {"--verify", recording.string()});
    EXPECT_EQ(v.status, 0) << v.err;
    EXPECT_EQ(replay.store().at("soldier2ID"), "s003");
}

}  // namespace
