#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "tests/e2e/GameBinary.h"
#include "tests/support/GameHarness.h"

// A returning player's evening, played by the game binary on a prepared save:
// one upgrade on each loadout screen, the second hero unlocked, the shop's
// novice pack, the ranking with no game server, the sound switched off in the
// settings, then the map's next gate started, fought and won, and home again.

namespace {

namespace fs = std::filesystem;
using gametest::GameBinary;
using gametest::KeyLines;

// A number of a shipped table row: the row with this id (and level, when given).
int cell(const std::string& table, const std::string& id, int level, const char* column) {
    pugi::xml_document doc;
    const std::string path = std::string(SG_SOURCE_ROOT) + "/assets/common/cfg/" + table + ".xml";
    if (!doc.load_file(path.c_str())) throw std::runtime_error("cannot read " + path);
    for (pugi::xml_node row : doc.document_element().children())
        if (id == row.attribute("id").value() && (level < 0 || row.attribute("lv").as_int() == level))
            return row.attribute(column).as_int();
    throw std::runtime_error(table + ": no row " + id + " at level " + std::to_string(level));
}

// One number of a comma-separated cell ("300,2,400", index 1: 2).
int part(const std::string& table, const std::string& id, const char* column, int index) {
    pugi::xml_document doc;
    const std::string path = std::string(SG_SOURCE_ROOT) + "/assets/common/cfg/" + table + ".xml";
    if (!doc.load_file(path.c_str())) throw std::runtime_error("cannot read " + path);
    for (pugi::xml_node row : doc.document_element().children())
        if (id == row.attribute("id").value()) {
            std::string text = row.attribute(column).value();
            for (int i = 0; i < index; ++i) text = text.substr(text.find(',') + 1);
            return std::stoi(text);
        }
    throw std::runtime_error(table + ": no row " + id);
}

constexpr int kCoins = 20000, kJade = 500;
// Strong enough to keep gate 3's camp standing to its time limit.
constexpr int kSoldierLevel = 15, kWeaponLevel = 15;

// What an upgrade from this level costs, in coins or in jade (-1: none).
int price(const std::string& table, const std::string& id, int level, const char* currency) {
    return std::max(0, cell(table, id, level, currency));
}

GameBinary::Store preparedSave() {
    return {
        {"curTutStep", 13},
        {"gateList", gametest::gatesUpTo(2)},
        {"curMap", 2},
        {"coin", kCoins},
        {"goldIngot", kJade},
        {"heroLevel", 12},
        {"power", 80},
        {"soldier1ID", "s001"},
        {"roleName", "蓝国栋"},
        {"soliderList", {{"s001", kSoldierLevel, 1}, {"s002", 1, -1}, {"s003", 1, -1}}},
        {"equipmentList", {{"w001", kWeaponLevel, 1}, {"w002", 1, -1}, {"w003", 1, -1}, {"w004", 1, -1}, {"w005", 1, -1}}},
    };
}

// The level of an item in a stored list of [id, level, flag].
int levelOf(const nlohmann::json& list, const std::string& id) {
    for (const nlohmann::json& item : list)
        if (item[0] == id) return item[1];
    return -1;
}

KeyLines returningEvening() {
    KeyLines k;
    k.wait("StartScene").tap("Enter", 30);
    // Home's bottom menu holds soldier, weapon, skill and battle, focus on battle.
    k.wait("HomeScene").tap("Left", 60).tap("Left", 20).tap("Left", 20).tap("Enter", 20);
    // Up reaches the panel's carry button; its upgrade button is left of it.
    k.wait("SoldierScene").tap("Up", 90).tap("Left", 20).tap("Enter", 20).tap("Back", 90);
    k.wait("HomeScene").tap("Left", 60).tap("Enter", 20);
    k.wait("SkillScene").tap("Up", 90).tap("Left", 20).tap("Enter", 20).tap("Back", 90);
    k.wait("HomeScene").tap("Left", 60).tap("Left", 20).tap("Enter", 20);
    // The equipped weapon offers only its upgrade button.
    k.wait("EquipmentScene").tap("Up", 90).tap("Enter", 20).tap("Back", 90);
    // Up opens the hero choice; Right browses the second hero, Enter asks
    // for his jade and the dialog's OK pays. Up again reaches the top bar
    // (settings, ranking, shop from the right).
    k.wait("HomeScene").tap("Up", 60).tap("Right", 30).tap("Enter", 30).tap("Enter", 40);
    k.tap("Up", 40).tap("Left", 20).tap("Left", 20).tap("Enter", 20);
    // The novice pack; the shop opens anew without it.
    k.wait("ShopScene").tap("Enter", 90);
    k.wait("ShopScene").tap("Back", 90);
    // The ranking waits 2 s for a server that is not there.
    k.wait("HomeScene").tap("Up", 60).tap("Up", 30).tap("Left", 20).tap("Enter", 20);
    k.wait("RankSceneTV").tap("Back", 200);
    // Settings: Up from OK reaches the sound switch.
    k.wait("HomeScene").tap("Up", 60).tap("Up", 30).tap("Enter", 20);
    k.wait("SetupScene").tap("Up", 90).tap("Enter", 20).tap("Back", 60);
    // The map focuses the newest open gate; Enter opens its panel, Enter starts.
    k.wait("HomeScene").tap("Enter", 60);
    k.wait("MapSceneTV").tap("Enter", 150).tap("Enter", 30);
    // Gate 3 is won by keeping the camp standing to the time limit. Walk,
    // stand and fight, Enter for the ultimate and at the end the result's
    // way home; afterwards these keys only open and close the map's panel.
    k.wait("GameScene");
    for (int i = 0; i < 75; ++i) k.tap("Right", 30, 40).tap("Enter", 60);
    return k;
}

TEST(ReturningBinaryRoad, UpgradesOnEveryScreenThenWinsTheNextGate) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    const fs::path dir = GameBinary::freshOutputDir();
    GameBinary game(dir / "evening");
    game.writeStore(preparedSave());
    const GameBinary::Exit e = game.run(returningEvening(), {"--frames", "13000", "--seed", "3"});
    ASSERT_EQ(e.status, 0) << e.err;

    const std::vector<std::string> road = {
        "PreloadScene", "StartScene", "HomeScene",   "SoldierScene", "HomeScene",  "SkillScene",   "HomeScene",
        "EquipmentScene", "HomeScene", "ShopScene",  "ShopScene",    "HomeScene",  "RankSceneTV",  "HomeScene",
        "SetupScene",   "HomeScene",  "MapSceneTV",  "LoadingScene", "GameScene",  "LoadingScene", "HomeScene"};
    const std::vector<std::string> screens = game.screens();
    ASSERT_GE(screens.size(), road.size()) << game.log();
    EXPECT_EQ(std::vector<std::string>(screens.begin(), screens.begin() + static_cast<long>(road.size())), road);
    EXPECT_EQ(game.shown("GameScene"), 1) << "one battle only";
    // The ranking let the player go (the road above). Its request fails on
    // the wall clock, which may come after the unpaced run has left the
    // screen, so its log line is not looked for here (RankOffline tests the tip).
    EXPECT_EQ(game.log().find("[error]"), std::string::npos) << game.log();

    const GameBinary::Store s = game.store();
    EXPECT_EQ(levelOf(s.at("soliderList"), "s001"), kSoldierLevel + 1);
    EXPECT_EQ(levelOf(s.at("skillList"), "e004"), 2);
    EXPECT_EQ(levelOf(s.at("equipmentList"), "w001"), kWeaponLevel + 1);
    EXPECT_EQ(s.at("heroUnlock"), nlohmann::json({true, true, false}));
    EXPECT_EQ(s.at("heroId"), "h001") << "unlocking does not choose";
    EXPECT_EQ(s.at("novicePackTaken"), true);
    EXPECT_EQ(s.at("soundOpen"), false);

    // Gate 3 won for the first time: its first-clear reward, and gate 4 open.
    EXPECT_EQ(s.at("gateList")[2].get<int>() > 0, true) << s.at("gateList");
    EXPECT_EQ(s.at("gateList")[3], 0) << s.at("gateList");
    EXPECT_EQ(s.at("curMap"), 3);
    auto spent = [&](const char* currency) {
        return price("soldierUpgrade", "s001", kSoldierLevel, currency) + price("skillUpgrade", "e004", 1, currency) +
               price("weaponUpgrade", "w001", kWeaponLevel, currency);
    };
    EXPECT_EQ(s.at("coin"), kCoins - spent("costCoin") + cell("goods", "g1", -1, "type1") +
                                part("tollgate", "3", "awd1", 0));
    const int heroTwo = part("setting", "008", "data", 1);
    EXPECT_EQ(s.at("goldIngot"), kJade - spent("costGold") - heroTwo + cell("goods", "g1", -1, "type2") +
                                     part("tollgate", "3", "awd1", 1));
    EXPECT_EQ(s.at("exp"), part("tollgate", "3", "awd1", 2));
    // The battle's stamina; the clock runs from it.
    EXPECT_EQ(s.at("power"), 80 - 6);
    EXPECT_NE(s.at("powerTimeStampLow"), 0);
}

}  // namespace

namespace {

// Killed at frames along the evening up to gate 3's start (the upgrades,
// the forge flags, the hero's unlock, the novice pack, the sound switch, the
// battle's stamina): every store left behind is one the game committed whole.
TEST(ReturningBinaryRoad, KilledAtAnyFrameLeavesAWholeSave) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    const fs::path dir = GameBinary::freshOutputDir();
    EXPECT_GE(gametest::expectKillsLeaveWholeSaves(
                  dir, returningEvening(), {"--frames", "2600", "--seed", "3"}, preparedSave(), 26, 3),
              26);
}

}  // namespace
