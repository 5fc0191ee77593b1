#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/GameBinary.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ParamName.h"

// The first-run road played by the game binary from a fresh data folder, as a
// new player meets it: the opening, gate 1 with its tutorial, the naming, the
// carry, gate 2 and its win; and the same road with the process killed at each
// checkpoint and started again on what it stored.

namespace {

namespace fs = std::filesystem;
using gametest::GameBinary;
using gametest::KeyLines;

constexpr int kEvery = 30;  // one Enter tap every half second

// Gate 2 as a player wins it: walk a little, stand and fight (the hero
// attacks only while standing), press Enter (the ultimate when it is full,
// and at the end the result dialog's way home). The walk starts well after
// the Enter taps that led here have ended. After the win the same keys only
// move the focus on the home screen and open and close the map's start panel
// (Right always moves it from Start to Back first): no further battle starts.
KeyLines gateTwo() {
    KeyLines k;
    k.wait("GameScene").tap("Right", 1500, 40).tap("Enter", 60);
    for (int i = 0; i < 70; ++i) k.tap("Right", 30, 40).tap("Enter", 60);
    return k;
}

// From the first battle's hint to gate 2: Right at the hint (a tap, not a
// hold), then Enter taps through the general's two hints, the result dialog,
// the naming (three), the soldier screen (three), home's battle button and the
// map's tower and Start; the last ones fall into gate 2's first seconds.
KeyLines freshRoad() {
    KeyLines k;
    k.wait("GameScene").tap("Right", 100).taps("Enter", 130, kEvery);
    return k.append(gateTwo());
}

// A restart after gate 1 was won: the title's Enter leads home, and the rest
// of the road follows from the tutorial step stored.
KeyLines fromTitle(int enterTaps) {
    KeyLines k;
    k.wait("StartScene").taps("Enter", enterTaps, kEvery);
    return k.append(gateTwo());
}

const std::vector<std::string> kRoadFrames = {"--frames", "16000", "--seed", "5"};

// What the store holds at a point of the road.
struct Stored {
    int step;
    int gatesWon;
    int coin, jade, level, curMap;
    bool named;
    const char* soldier1;
};

constexpr Stored kFresh{0, 0, 0, 0, 1, 0, false, "-1"};
constexpr Stored kGateOneWon{8, 1, 150, 2, 2, 1, false, "-1"};
constexpr Stored kNamed{9, 1, 150, 2, 2, 1, true, "-1"};
constexpr Stored kCarried{10, 1, 150, 2, 2, 1, true, "s001"};
constexpr Stored kGateTwoStarted{13, 1, 150, 2, 2, 1, true, "s001"};
constexpr Stored kGateTwoWon{13, 2, 375, 4, 3, 2, true, "s001"};

void expectStored(const GameBinary::Store& s, const Stored& want) {
    // A new save is written at its first change.
    if (s.empty() && want.step == 0) return;
    ASSERT_TRUE(s.count("curTutStep")) << "no tutorial step stored";
    EXPECT_EQ(s.at("curTutStep"), want.step);
    const nlohmann::json& gates = s.at("gateList");
    ASSERT_EQ(gates.size(), 20u) << gates;
    for (int i = 0; i < 20; ++i) {
        if (i < want.gatesWon)
            EXPECT_GT(gates[i].get<int>(), 0) << "gate " << i + 1 << " won: " << gates;
        else
            EXPECT_EQ(gates[i].get<int>(), i == want.gatesWon ? 0 : -1) << "gate " << i + 1 << ": " << gates;
    }
    EXPECT_EQ(s.at("coin"), want.coin);
    EXPECT_EQ(s.at("goldIngot"), want.jade);
    EXPECT_EQ(s.at("heroLevel"), want.level);
    EXPECT_EQ(s.at("curMap"), want.curMap);
    EXPECT_EQ(s.at("soldier1ID"), want.soldier1);
    EXPECT_EQ(s.at("soldier2ID"), "-1");
    const std::string name = s.at("roleName");
    if (want.named) {
        EXPECT_NE(name, "赵云") << "the naming stored a rolled name";
        const int portrait = s.at("userPortraitId");
        EXPECT_TRUE(portrait >= 1 && portrait <= 29) << portrait;
    } else {
        EXPECT_EQ(name, "赵云");
    }
}

class FirstRunBinaryRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
        dir = GameBinary::freshOutputDir();
    }

    // The road from a fresh folder, uninterrupted.
    GameBinary::Store wholeRoad() {
        GameBinary game(dir / "whole");
        const GameBinary::Exit e = game.run(freshRoad(), kRoadFrames);
        EXPECT_EQ(e.status, 0) << e.err;
        return game.store();
    }

    fs::path dir;
};

TEST_F(FirstRunBinaryRoad, PlaysFromTheOpeningToGateTwosWin) {
    GameBinary game(dir / "whole");
    const GameBinary::Exit e = game.run(freshRoad(), kRoadFrames);
    ASSERT_EQ(e.status, 0) << e.err;
    const std::vector<std::string> road = {"PreloadScene", "StartScene",   "LoadingScene", "GameScene",
                                           "LoadingScene", "HomeScene",    "SetupScene",   "HomeScene",
                                           "SoldierScene", "HomeScene",    "MapSceneTV",   "LoadingScene",
                                           "GameScene",    "LoadingScene", "HomeScene"};
    const std::vector<std::string> screens = game.screens();
    ASSERT_GE(screens.size(), road.size()) << game.log();
    EXPECT_EQ(std::vector<std::string>(screens.begin(), screens.begin() + static_cast<long>(road.size())), road);
    EXPECT_EQ(game.shown("GameScene"), 2) << "no battle after gate 2";
    expectStored(game.store(), kGateTwoWon);
    EXPECT_EQ(game.log().find("[error]"), std::string::npos) << game.log();
}

struct Checkpoint {
    const char* name;
    // Where the game kills itself ("--kill-at"): the frame after a screen's
    // K-th showing, or right after the flush that stored a tutorial step.
    const char* killAt;
    Stored stored;  // what the store holds there
    // Or, where nothing of the store changes (the title, the opening), the
    // run ends at this frame instead, on this screen.
    int frames = 0;
    const char* screen = nullptr;
};

void PrintTo(const Checkpoint& c, std::ostream* os) { *os << c.name; }

class FirstRunRestart : public FirstRunBinaryRoad, public ::testing::WithParamInterface<Checkpoint> {};

// The stamina's stamp follows the clock, which starts afresh with each
// process; stamina itself is checked apart.
const std::set<std::string> kClockKeys = {"power", "powerTimeStampHigh", "powerTimeStampLow"};
// Rolled by the dice of the naming.
const std::set<std::string> kNameKeys = {"roleName", "userPortraitId"};

int stepIn(const GameBinary::Store& s) { return s.count("curTutStep") ? s.at("curTutStep").get<int>() : 0; }

TEST_P(FirstRunRestart, KilledAtTheCheckpointAndStartedAgainEndsTheSame) {
    const Checkpoint& cp = GetParam();
    GameBinary game(dir / "killed");
    if (cp.frames > 0) {
        const GameBinary::Exit ended = game.run(freshRoad(), {"--frames", std::to_string(cp.frames), "--seed", "5"});
        ASSERT_EQ(ended.status, 3) << "ends waiting for gate 1: " << ended.err;
        ASSERT_EQ(game.screens().back(), cp.screen) << game.log();
    } else {
        std::vector<std::string> args = kRoadFrames;
        args.insert(args.end(), {"--kill-at", cp.killAt});
        const GameBinary::Exit killed = game.run(freshRoad(), args);
        ASSERT_TRUE(killed.killed) << "the game did not reach " << cp.killAt << ": " << killed.err;
    }
    const GameBinary::Store atKill = game.store();
    expectStored(atKill, cp.stored);

    // A restart begins at the title; what it shows next rests on the step stored.
    const int step = stepIn(atKill);
    const int gateTwo = atKill.empty() ? -1 : atKill.at("gateList")[1].get<int>();
    const bool gateTwoOpen = gateTwo >= 0, gateTwoWon = gateTwo > 0;
    KeyLines rest;
    if (!gateTwoOpen)
        rest = freshRoad();  // the opening again
    else if (!gateTwoWon)
        rest = fromTitle(step == 13 ? 30 : 40);
    else
        rest.wait("StartScene").tap("Enter", 30);
    const GameBinary::Exit again = game.run(rest, kRoadFrames);
    ASSERT_EQ(again.status, 0) << again.err;
    ASSERT_GE(game.screens().size(), 2u);
    EXPECT_EQ(game.screens()[1], "StartScene");

    const GameBinary::Store end = game.store();
    expectStored(end, kGateTwoWon);
    const GameBinary::Store whole = wholeRoad();
    // Killed after gate 1 and before the naming, the restart rolls the name on
    // a seed's sequence that has not played gate 1 (a fresh road replays it).
    const bool rolledAgain = gateTwoOpen && step < 9;
    for (const auto& [key, value] : whole) {
        if (kClockKeys.count(key) || (rolledAgain && kNameKeys.count(key))) continue;
        ASSERT_TRUE(end.count(key)) << key;
        EXPECT_EQ(end.at(key), value) << key;
    }
    // Gate 2 begun twice costs its stamina twice; the longer play may have
    // regenerated a point or two.
    const int power = end.at("power"), wholePower = whole.at("power");
    const int twice = step == 13 && !gateTwoWon ? 6 : 0;
    EXPECT_GE(power, wholePower - twice);
    EXPECT_LE(power, wholePower - twice + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Checkpoints, FirstRunRestart,
    ::testing::Values(Checkpoint{"title", nullptr, kFresh, 300, "StartScene"},
                      Checkpoint{"opening", nullptr, {1, 0, 0, 0, 1, 0, false, "-1"}, 900, "StartScene"},
                      Checkpoint{"gate 1", "screen:GameScene:1", {3, 0, 0, 0, 1, 0, false, "-1"}},
                      Checkpoint{"gate 1 mid-fight", "stored:curTutStep=4", {4, 0, 0, 0, 1, 0, false, "-1"}},
                      Checkpoint{"gate 1 won", "screen:HomeScene:1", kGateOneWon},
                      Checkpoint{"named", "screen:HomeScene:2", kNamed},
                      Checkpoint{"carried", "screen:HomeScene:3", kCarried},
                      Checkpoint{"gate 2 begun", "screen:GameScene:2", kGateTwoStarted},
                      Checkpoint{"gate 2 won", "screen:HomeScene:4", kGateTwoWon}),
    [](const auto& info) { return gametest::paramName(info.param.name); });

}  // namespace

namespace {

// Killed at frames along the first-run road up to gate 2's start (the
// tutorial's steps, gate 1's win and its level-up, the naming, the carry,
// the battle's stamina): every store left behind is one the game committed
// whole.
TEST_F(FirstRunBinaryRoad, KilledAtAnyFrameLeavesAWholeSave) {
    EXPECT_GE(gametest::expectKillsLeaveWholeSaves(dir, freshRoad(), {"--frames", "4700", "--seed", "5"}, {},
                                                   26, 5),
              26);
}

}  // namespace
