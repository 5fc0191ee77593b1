/*
 * Checks the lookups GameContext offers over its configuration tables: objects, skills, unlocks,
 * rates, tips, settings, gate tasks and role names. Most tests share one read-only context built
 * from the shipped tables and compare single rows with literal values, so a change to those tables
 * needs a change here. Others build a context from an in-memory pack or from broken fixtures.
 * Together they separate three outcomes: a missing level falls back to the base row, an unknown id
 * gives null or a neutral value, and a required row that is absent throws an error naming table
 * and id.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/services/AssetPack.h"
#include "game/GameContext.h"
#include "game/vo/BossVo.h"
#include "game/vo/BuildingVo.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/UnlockVo.h"
#include "game/vo/WeaponVo.h"

namespace {

const std::string kShippedCfg = std::string(SG_SOURCE_ROOT) + "/assets/common/cfg";
const std::string kFixtures = std::string(SG_FIXTURE_DIR) + "/context";

// The shipped tables, read once for the whole suite.
const GameContext& shipped() {
    // Built at the first call and handed out as const, so tests can share it in whatever order
    // they run.
    static const std::unique_ptr<GameContext> ctx = GameContext::tablesOnly(kShippedCfg);
    return *ctx;
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GameContextTables, HoldsTheSeventeenTablesAndNothingElse) {
    const GameContext& ctx = shipped();
    EXPECT_EQ(ctx.xmlMap.size(), 17u);
    for (const std::string& key : GameContext::tableKeys()) {
        ASSERT_NE(ctx.getXML(key), nullptr) << key;
        EXPECT_FALSE(ctx.getXML(key)->children().empty()) << key;
    }
    // Keys are case-sensitive, hence Building next to the real building. name.xml is read for the
    // role names but is not kept as a table.
    for (const char* key : {"goods", "name", "rankList", "Building", ""}) EXPECT_EQ(ctx.getXML(key), nullptr) << key;
    // Those never read are left out of a tables-only context.
    EXPECT_EQ(ctx.director, nullptr);
    EXPECT_EQ(ctx.chinese1, nullptr);
    EXPECT_EQ(ctx.packAsset, nullptr);
    EXPECT_TRUE(ctx.backHome);
    EXPECT_FALSE(ctx.backButtonEnabled);
    EXPECT_FALSE(ctx.backIgnore);
}

TEST(GameContextTables, ReadsTheSameFromACommonPack) {
    auto pack = std::make_shared<engine::AssetPack>("common");
    for (const std::string& key : GameContext::tableKeys()) {
        pack->addFile("cfg/" + key + ".xml", readFile(kShippedCfg + "/" + key + ".xml"));
    }
    // Not among the table keys, so the loop above leaves it out, yet lastNameArray is filled from
    // it.
    pack->addFile("cfg/name.xml", readFile(kShippedCfg + "/name.xml"));
    const auto ctx = GameContext::tablesOnly(pack);
    EXPECT_EQ(ctx->commonPack, pack);
    EXPECT_EQ(ctx->getPublicTipById("013"), shipped().getPublicTipById("013"));
    EXPECT_EQ(ctx->lastNameArray, shipped().lastNameArray);
}

TEST(GameContextTables, AMissingTableFileIsNamed) {
    auto pack = std::make_shared<engine::AssetPack>("common");
    // With building.xml alone in the pack, loading gets past the first table and must stop at the
    // second, buildingUpgrade.xml. In the folder case below even the first one is absent, so
    // building.xml is the file named.
    pack->addFile("cfg/building.xml", readFile(kShippedCfg + "/building.xml"));
    try {
        GameContext::tablesOnly(pack);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("cfg/buildingUpgrade.xml"), std::string::npos) << e.what();
    }
    try {
        GameContext::tablesOnly(kFixtures + "/no-such-folder");
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-folder/building.xml"), std::string::npos) << e.what();
    }
}

TEST(GameContextLookups, ObjectDataByTypeAndLevel) {
    const GameContext& ctx = shipped();

    const auto base = ctx.getObjectData("soldier", "s001");
    ASSERT_NE(base, nullptr);
    // typeid compares the exact class: a soldier has to be a plain ObjectVo, not one of the
    // derived types that bosses, buildings and weapons get.
    EXPECT_EQ(typeid(*base), typeid(ObjectVo));
    EXPECT_EQ(base->id, "s001");
    EXPECT_EQ(base->src, "qiangbing2");
    EXPECT_EQ(base->HP, 2558);
    EXPECT_EQ(base->damage, 439);

    const auto level3 = ctx.getObjectData("soldier", "s001", 3);
    ASSERT_NE(level3, nullptr);
    EXPECT_EQ(level3->level, 3);
    // The level row replaces the base numbers instead of adding to them: HP is 2558 in the base
    // row but 415 at level 3.
    EXPECT_EQ(level3->HP, 415);
    EXPECT_EQ(level3->damage, 35);
    EXPECT_EQ(level3->costCoin, 400);

    // No level-25 row: the object is the base row's.
    const auto level25 = ctx.getObjectData("soldier", "s001", 25);
    ASSERT_NE(level25, nullptr);
    EXPECT_EQ(level25->level, base->level);
    EXPECT_EQ(level25->HP, base->HP);
    EXPECT_EQ(level25->damage, base->damage);

    const auto general = ctx.getObjectData("hero", "h005");
    // The pointer cast is asserted first because the reference cast on the next line would throw
    // for another type.
    ASSERT_NE(dynamic_cast<BossVo*>(general.get()), nullptr);
    EXPECT_EQ(dynamic_cast<BossVo&>(*general).strDazhao, "e111,e112");
    EXPECT_NE(dynamic_cast<BuildingVo*>(ctx.getObjectData("building", "b004").get()), nullptr);
    EXPECT_NE(dynamic_cast<WeaponVo*>(ctx.getObjectData("weapon", "w003", 2).get()), nullptr);

    EXPECT_EQ(ctx.getObjectData("soldier", "s999"), nullptr);
    // The id exists, but among the soldiers; a lookup stays within the table of its type. An
    // unknown type is a caller's mistake and throws, unlike an unknown id.
    EXPECT_EQ(ctx.getObjectData("hero", "s001"), nullptr);
    EXPECT_THROW(ctx.getObjectData("castle", "s001"), std::invalid_argument);
}

TEST(GameContextLookups, SkillAndUnlockData) {
    const GameContext& ctx = shipped();
    EXPECT_EQ(ctx.getSkillData("e999", 1), nullptr);

    const auto top = ctx.getSkillData("e004", 20);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->atk1, 575);
    // Level 25 has no row, so the skill keeps the base value of 75, not the 575 of level 20: the
    // fallback is the base row, not the nearest level.
    const auto beyond = ctx.getSkillData("e004", 25);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->id, "e004");
    EXPECT_EQ(beyond->atk1, 75) << "base row alone";
    EXPECT_EQ(beyond->srcArr, std::vector<std::string>{"cyclone"});

    const auto archer = ctx.getUnlockData("s002");
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->bornGate, 5);
    EXPECT_EQ(archer->bornLevel, -1);
    // Having no unlock row is a normal answer, not an error, so callers must expect null here.
    EXPECT_EQ(ctx.getUnlockData("h001"), nullptr);
    EXPECT_EQ(ctx.getUnlockData(std::nullopt), nullptr);
}

TEST(GameContextLookups, RestrictionRates) {
    const GameContext& ctx = shipped();
    struct Case {
        const char* attacker;
        const char* target;
        const char* rate;
    };
    // Rates are handed back as text. A pair of ids that appear nowhere gets "1", which leaves
    // damage unchanged when multiplied.
    for (const Case& c : {Case{"s001", "s006", "1.25"}, Case{"s001", "s005", "0.75"}, Case{"s001", "b004", "1"},
                          Case{"x", "y", "1"}}) {
        EXPECT_EQ(ctx.getRestrictionRate(c.attacker, c.target), c.rate) << c.attacker << " vs " << c.target;
    }
}

TEST(GameContextLookups, PublicTips) {
    const GameContext& ctx = shipped();
    EXPECT_EQ(ctx.getPublicTipById("005", "7"), "需要通过第7关！");
    EXPECT_EQ(ctx.getPublicTipById("013"), "再按一次返回键退出游戏。");
    EXPECT_EQ(ctx.getPublicTipById("013", "7"), "再按一次返回键退出游戏。");
    // Without an argument the placeholder is removed, so the player does not see the braces; a tip
    // without a placeholder ignores the argument, as tip 013 shows.
    EXPECT_EQ(ctx.getPublicTipById("005"), "需要通过第关！");
    // The argument is put in once: its own "{}" is not replaced again.
    EXPECT_EQ(ctx.getPublicTipById("005", "{}"), "需要通过第{}关！");
    EXPECT_EQ(ctx.getPublicTipById("001", "a{}b"), "主角a{}b级解锁");
}

TEST(GameContextLookups, SettingsAndGateTasks) {
    const GameContext& ctx = shipped();
    const std::vector<std::string> settings = ctx.getSetting();
    ASSERT_EQ(settings.size(), 12u);
    EXPECT_EQ(settings[0], "100,500");
    EXPECT_EQ(settings[1], "5");
    // Rows by id, beyond the twelve of the list too.
    EXPECT_EQ(ctx.getSettingRow("008").attribute("data"), "2,15");
    // Compared with the row itself instead of a literal, with a missing data attribute read as
    // empty text.
    EXPECT_EQ(ctx.settingData("013"), ctx.getSettingRow("013").attribute("data").value_or(""));
    // The index counts from zero while gate ids start at 1, so index 0 describes gate 1.
    EXPECT_EQ(ctx.getTollgateDescribe(0), "击退20个枪兵");
    EXPECT_EQ(ctx.getTollgateDescribe(1), "摧毁敌方3个箭塔");
}

TEST(GameContextLookups, RoleNames) {
    const GameContext& ctx = shipped();
    ASSERT_FALSE(ctx.lastNameArray.empty());
    ASSERT_FALSE(ctx.firstNameArray.empty());
    EXPECT_EQ(ctx.lastNameArray[0], "王");
    EXPECT_EQ(ctx.firstNameArray[0], "伟");
    EXPECT_EQ(ctx.getRoleName(0, 0), "王伟");
    const int lastCount = static_cast<int>(ctx.lastNameArray.size());
    const int firstCount = static_cast<int>(ctx.firstNameArray.size());
    // The last valid pair is size - 1 in both lists. The loop below steps one past each end, and
    // every such index must throw instead of being wrapped or clamped.
    EXPECT_EQ(ctx.getRoleName(lastCount - 1, firstCount - 1),
              ctx.lastNameArray.back() + ctx.firstNameArray.back());
    for (auto [l, f] : {std::pair{-1, 0}, std::pair{lastCount, 0}, std::pair{0, -1}, std::pair{0, firstCount}}) {
        EXPECT_THROW(ctx.getRoleName(l, f), std::out_of_range) << l << "," << f;
    }
}

// Broken tables: each lookup without a fallback names the table and the missing id.
TEST(GameContextLookups, MissingRowsAreNamed) {
    const auto broken = GameContext::tablesOnly(kFixtures + "/broken-cfg");
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* table;
        const char* id;
    };
    // Ids are searched with their quotes, so "2" cannot match inside a longer id such as "12". The
    // gate task at index 1 and the battle of gate 2 both look for row "2".
    const Case cases[] = {
        {"tip", [&] { broken->getPublicTipById("013"); }, "cfg/publicTip.xml", "\"013\""},
        {"setting", [&] { broken->getSetting(); }, "cfg/setting.xml", "\"007\""},
        {"setting row", [&] { broken->getSettingRow("007"); }, "cfg/setting.xml", "\"007\""},
        {"gate task", [&] { broken->getTollgateDescribe(1); }, "cfg/tollgate.xml", "\"2\""},
        {"battle", [&] { broken->collectBattleManifest(2); }, "cfg/tollgate.xml", "\"2\""},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Records the failure and goes on, whereas FAIL would leave the test and skip the
            // remaining rows.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const GameContext::MissingRowError& e) {
            EXPECT_NE(std::string(e.what()).find(c.table), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.id), std::string::npos) << e.what();
        }
    }
    // The rows that are still present keep working, so a gap affects just the lookups that need
    // it.
    EXPECT_EQ(broken->getPublicTipById("005", "3"), "需要通过第3关！");
    EXPECT_EQ(broken->getTollgateDescribe(0), "击退20个枪兵");
    // The row has to be found before curMapVo is assigned; otherwise the failed call for gate 2
    // would leave a half-set battle behind.
    EXPECT_EQ(broken->curMapVo, nullptr) << "a failed battle entry changes nothing";
}

}  // namespace
