/*
 * Runs SaveData against in-memory stores and checks what a load makes of the stored keys, what an
 * operation changes, and how often the store is flushed. The usual path is to put raw keys into a
 * store, load a save from it, call an operation, then compare the getters, the items held by the
 * game context, the committed keys and the flush count. w.load() works on the world's own store
 * and w.fresh() on a separate one, yet both loads rebuild the same w.ctx, so a check on the
 * context belongs right after the load it is about. The later tests make the store refuse commits
 * or stay locked, and step the simulated clock to watch the retries.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/WeaponVo.h"
#include "tests/game/save/SaveWorld.h"

using nlohmann::json;

namespace {

// The order storedValues() has to return, 26 keys in all. The strings are the keys as they stand
// on the store, "soliderList" included, so one changed here no longer matches what a save writes.
const std::vector<std::string> kKeysInOrder = {
    "coin",      "goldIngot",      "power",          "soliderList",     "skillList",          "equipmentList",
    "gateList",  "heroUnlock",     "soldier1ID",     "soldier2ID",      "skill1ID",           "skill2ID",
    "equipment1ID", "heroId",      "heroLevel",      "exp",             "curMap",             "roleName",
    "userPortraitId", "novicePackTaken", "soundOpen", "lastEnergy",     "lastPlayTime",       "powerTimeStampHigh",
    "powerTimeStampLow", "curTutStep"};

class SaveDataTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the keys, flush count and login
    // left in w by one test are not there in the next.
    SaveWorld w;
};

}  // namespace

// The expected values are the defaults a load falls back to when the store has no keys at all; the
// tests on damaged keys below expect many of the same ones.
TEST_F(SaveDataTest, FreshSaveStartsAsANewPlayerAndLoadingWritesNothing) {
    auto save = w.load();
    EXPECT_EQ(save->starNum.get(), 0);
    EXPECT_EQ(save->get_curMap(), 0);
    EXPECT_EQ(save->get_heroLevel(), 1);
    EXPECT_EQ(save->get_exp(), 0);
    EXPECT_EQ(save->get_heroId(), "h001");
    EXPECT_EQ(save->get_soldier1ID(), "-1");
    EXPECT_EQ(save->get_soldier2ID(), "-1");
    EXPECT_EQ(save->get_skill1ID(), "-1");
    EXPECT_EQ(save->get_skill2ID(), "-1");
    EXPECT_EQ(save->get_equipment1ID(), "w001");
    EXPECT_EQ(save->get_roleName(), "赵云");
    EXPECT_EQ(save->coin.get(), 0);
    EXPECT_EQ(save->goldIngot.get(), 0);
    EXPECT_EQ(save->power.get(), 80);
    // Stamina starts full at 80, so no recovery is running and the stamp stays 0. A load that ends
    // below full sets the stamp to the current time instead, as the power case of -4 shows.
    EXPECT_EQ(save->powerTimeStamp, 0);
    EXPECT_EQ(save->get_heroUnlock(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(save->novicePackTaken);
    EXPECT_TRUE(save->get_soundOpen());
    EXPECT_EQ(save->get_curTutStep(), 0);
    // A gate entry is -1 while locked, 0 once open but not won, and 1 to 3 for the stars won. A
    // new player has gate 0 open and 19 locked, which adds up to no stars.
    std::vector<int> gates(20, -1);
    gates[0] = 0;
    EXPECT_EQ(save->get_gateList(), gates);
    ASSERT_EQ(save->get_equipmentList().size(), 5u);
    // LockData holds id, level and lock flag. Flag 1 means owned and -1 not owned; for weapons 0
    // also occurs, for one that may be forged but is not owned yet. The level is 1 even for an
    // item not owned.
    EXPECT_EQ(save->get_equipmentList()[0], LockData("w001", 1, 1));
    EXPECT_EQ(save->get_equipmentList()[4], LockData("w005", 1, -1));
    EXPECT_EQ(save->get_skillList()[4], LockData("e008", 1, -1));
    EXPECT_EQ(save->soldierUnlocked.at("s003"), -1);
    EXPECT_FALSE(save->bSaveLock);

    // The context holds the hero, the ultimate and the weapon; empty slots hold nothing.
    ASSERT_TRUE(w.ctx->heroVo && w.ctx->skill3Vo && w.ctx->weaponVo);
    EXPECT_EQ(w.ctx->heroVo->id, "h001");
    EXPECT_EQ(w.ctx->heroVo->level, 1);
    // The ultimate has no key of its own and follows the hero: h001 brings e009 here, h012 brings
    // e010 and h013 brings e011 in the tests below.
    EXPECT_EQ(w.ctx->skill3Vo->id, "e009");
    EXPECT_EQ(w.ctx->weaponVo->id, "w001");
    EXPECT_FALSE(w.ctx->soldier1Vo || w.ctx->soldier2Vo || w.ctx->skill1Vo || w.ctx->skill2Vo);

    // A load may fill in defaults, but must neither flush them, leave them pending in the store,
    // nor upload anything.
    EXPECT_EQ(w.store.flushes, 0);
    EXPECT_TRUE(w.store.committed.empty());
    EXPECT_FALSE(w.store.dirty());
    EXPECT_TRUE(w.fake->sent().empty());
    // The level report carries the level held before: the model's 5.
    std::vector<json> levels;
    // Other analytics events may be recorded as well, so the level reports are picked out by name.
    // The comparison with a list of one then also proves that the load reports the level once.
    for (auto& e : w.analytics.events)
        if (e["event"] == "accountLevel") levels.push_back(e["level"]);
    EXPECT_EQ(levels, std::vector<json>{5});
}

// Sets the stored fields away from their defaults where it can, saves, loads, saves again and
// loads once more. The first load proves that the values survive, the second that a load followed
// by a save changes nothing.
TEST_F(SaveDataTest, EveryKeyIsWrittenInOrderAndReadsBackUnchanged) {
    {
        auto save = w.load();
        // The coins end at 1134.5: the forging of w003 below takes 100 and the skill upgrade costs
        // 0. The half coin shows that amounts are stored with their fraction.
        save->coin = 1234.5;
        save->goldIngot = 20;
        // Two wins of gate 0 and one of gate 1 give 2 + 1 = 3 stars, the count expected after the
        // reload. Gate 1 can be won because the first win of gate 0 opened it.
        save->passGate(0);
        save->passGate(0);
        save->passGate(1);
        save->set_soldier1ID("s002");
        save->set_skill2ID("e006");
        save->upgradeSkillLevel("e006", 0, 0);
        // The weapon has to be forged before it is saved as equipped: a load replaces an equipped
        // weapon that is not owned, and the check for w003 after the reload would fail.
        save->unlockEquipment("w003", 100, 5);
        save->set_equipment1ID("w003");
        save->set_heroId("h013");
        save->setHeroUnlock(2, true);
        save->set_heroLevel(7);
        save->set_exp(33);
        save->set_roleName("司马懿");
        save->set_userPortraitId(4);
        save->novicePackTaken = true;
        save->set_soundOpen(false);
        save->set_curTutStep(13);
        save->set_lastEnergy(3);
        save->set_lastPlayTime(9);
        save->costPower(6);
        // Comes after costPower, which stamps the current time when stamina leaves full and would
        // overwrite this value. The stamp is stored in two parts, split at 10,000,000:
        // 1766260000000 gives 176626 high and 0 low.
        save->setPowerTimeStamp(1766260000000.0);
        // Fields such as novicePackTaken are assigned directly, so an explicit save makes sure
        // that the last state of everything is on the store before the keys are read.
        save->save();

        std::vector<std::string> keys;
        for (auto& kv : save->storedValues()) keys.push_back(kv.first);
        EXPECT_EQ(keys, kKeysInOrder);
        std::vector<std::string> committed;
        for (auto& kv : w.store.committed) committed.push_back(kv.first);
        // The committed keys come out of a map, sorted by name, so they are compared with a sorted
        // copy. The write order itself is checked through storedValues() above.
        std::vector<std::string> sorted = kKeysInOrder;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(committed, sorted);

        // The shapes as stored.
        EXPECT_EQ(json::parse(w.store.committed["soliderList"])[1], json::parse(R"(["s002",1,-1])"));
        EXPECT_EQ(json::parse(w.store.committed["powerTimeStampHigh"]), 176626);
        EXPECT_EQ(json::parse(w.store.committed["powerTimeStampLow"]), 0);
        EXPECT_EQ(json::parse(w.store.committed["heroUnlock"]), json::parse("[true,false,true]"));
        EXPECT_EQ(json::parse(w.store.committed["coin"]), 1134.5);
    }
    // Declared outside the block so that the values outlive the second save, which is gone before
    // the third load reads the store.
    std::vector<std::pair<std::string, json>> before;
    {
        auto save = w.load();
        before = save->storedValues();
        EXPECT_EQ(save->powerTimeStamp, 1766260000000.0);
        EXPECT_EQ(save->starNum.get(), 3);
        EXPECT_EQ(save->get_heroLevel(), 7);
        EXPECT_EQ(save->skillLevel.at("e006"), 2);
        EXPECT_EQ(save->equipmentUnlocked.at("w003"), 1);
        EXPECT_EQ(w.ctx->skill2Vo->level, 2);
        EXPECT_EQ(w.ctx->weaponVo->id, "w003");
        EXPECT_EQ(w.ctx->skill3Vo->id, "e011");
        save->save();
    }
    auto again = w.load();
    EXPECT_EQ(again->storedValues(), before);
}

// Each stored key of a wrong type, length or id loads as the checked value.
TEST_F(SaveDataTest, DamagedKeysLoadAsCheckedValues) {
    using Check = std::function<void(const SaveData&)>;
    // Pads the given entries with locked gates to the full 20, so a case names just the gates it
    // cares about. gates({0}) is a new player's list.
    auto gates = [](std::vector<int> head) {
        head.resize(20, -1);
        return head;
    };
    // One damaged key for each case, given as JSON text and parsed before it is stored. That
    // allows wrong types and null to be written as they would stand on the store.
    struct Case {
        const char* key;
        const char* stored;
        Check check;
    };
    // Two rules run through the table. A value of the wrong type, or a fraction where a whole
    // number is needed, becomes the default: heroLevel "7" and 7.5 both load as 1. A number out of
    // range mostly moves to the nearest bound, so heroLevel 35 loads as 20 and curTutStep 99 as
    // 13. userPortraitId is different: both 0 and 30 fall back to 1, while 29 stays.
    const Case cases[] = {
        {"coin", R"("lots")", [](auto& s) { EXPECT_EQ(s.coin.get(), 0); }},
        {"coin", "-50", [](auto& s) { EXPECT_EQ(s.coin.get(), 0); }},
        {"goldIngot", "[3]", [](auto& s) { EXPECT_EQ(s.goldIngot.get(), 0); }},
        {"power", "120", [](auto& s) { EXPECT_EQ(s.power.get(), 80); }},
        {"power", "true", [](auto& s) { EXPECT_EQ(s.power.get(), 80); }},
        {"power", "-4",
         [](auto& s) {
             // A negative number is raised to 0, whereas a power of the wrong type counts as
             // unreadable and gives the full 80.
             EXPECT_EQ(s.power.get(), 0);
             EXPECT_EQ(s.powerTimeStamp, SaveData::nowMs());  // short of full: the clock runs
         }},
        {"gateList", "[3,2,1,0]",
         [&](auto& s) {
             EXPECT_EQ(s.get_gateList(), gates({3, 2, 1, 0}));
             EXPECT_EQ(s.starNum.get(), 6);
         }},
        {"gateList", "[1,9,-7,\"x\",2.5]",
         [&](auto& s) {
             // Entry by entry: 1 stays, 9 is cut to 3 stars, and -7, the text and the fraction
             // each become a locked gate. The stars are then 1 + 3 = 4, since locked gates add
             // nothing to the sum.
             EXPECT_EQ(s.get_gateList(), gates({1, 3, -1, -1, -1}));
             EXPECT_EQ(s.starNum.get(), 4);
         }},
        {"gateList", "[-1,-1]", [&](auto& s) { EXPECT_EQ(s.get_gateList(), gates({0})); }},
        {"gateList", "[0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]",
         [&](auto& s) {
             // Entries past the twentieth are dropped. What stays is one 0 and nineteen 1s, hence
             // 19 stars.
             EXPECT_EQ(s.get_gateList().size(), 20u);
             EXPECT_EQ(s.starNum.get(), 19);
         }},
        {"gateList", R"("0,1")", [&](auto& s) { EXPECT_EQ(s.get_gateList(), gates({0})); }},
        {"heroUnlock", "[false,true]",
         [](auto& s) {
             // The first hero is unlocked whatever is stored, and an entry the short list lacks
             // counts as locked.
             EXPECT_EQ(s.get_heroUnlock(), (std::vector<bool>{true, true, false}));
         }},
        {"heroUnlock", "[true,1,true,true]",
         [](auto& s) {
             // The number 1 is not taken as true, so the second hero stays locked, and the fourth
             // entry is dropped.
             EXPECT_EQ(s.get_heroUnlock(), (std::vector<bool>{true, false, true}));
         }},
        {"soliderList", R"([["s003",4,1],["s999",9,1],{"id":"s001","level":3,"lockFlag":1},["s002",0,7]])",
         [](auto& s) {
             // Rows are matched by id and not by position: s003 is stored first and lands third.
             // The unknown s999 is dropped, the row written as an object is ignored so that s001
             // keeps its default, and s002 has level 0 raised to 1 and flag 7 cut to 1.
             EXPECT_EQ(s.get_soldierList(),
                       (std::vector<LockData>{{"s001", 1, -1}, {"s002", 1, 1}, {"s003", 4, 1}}));
             EXPECT_EQ(s.soldierLevel.at("s003"), 4);
             EXPECT_EQ(s.soldierLevel.count("s999"), 0u);
         }},
        {"skillList", R"([["e005","2",1]])",
         [](auto& s) { EXPECT_EQ(s.get_skillList()[1], LockData("e005", 1, -1)); }},
        {"equipmentList", R"([["w002",2,0]])",
         [](auto& s) {
             EXPECT_EQ(s.get_equipmentList()[0], LockData("w001", 1, 1));  // default entry kept
             EXPECT_EQ(s.get_equipmentList()[1], LockData("w002", 2, 0));
         }},
        {"heroId", R"("h005")", [](auto& s) { EXPECT_EQ(s.get_heroId(), "h001"); }},
        {"heroId", "12", [](auto& s) { EXPECT_EQ(s.get_heroId(), "h001"); }},
        {"equipment1ID", R"("w009")", [](auto& s) { EXPECT_EQ(s.get_equipment1ID(), "w001"); }},
        {"soldier1ID", R"("s999")", [](auto& s) { EXPECT_EQ(s.get_soldier1ID(), "-1"); }},
        {"skill2ID", "5", [](auto& s) { EXPECT_EQ(s.get_skill2ID(), "-1"); }},
        {"heroLevel", "0", [](auto& s) { EXPECT_EQ(s.get_heroLevel(), 1); }},
        {"heroLevel", "35", [](auto& s) { EXPECT_EQ(s.get_heroLevel(), 20); }},
        {"heroLevel", R"("7")", [](auto& s) { EXPECT_EQ(s.get_heroLevel(), 1); }},
        {"heroLevel", "7.5", [](auto& s) { EXPECT_EQ(s.get_heroLevel(), 1); }},
        {"heroLevel", "1e40", [](auto& s) { EXPECT_EQ(s.get_heroLevel(), 1); }},
        {"curTutStep", "99", [](auto& s) { EXPECT_EQ(s.get_curTutStep(), 13); }},
        {"curTutStep", "-2", [](auto& s) { EXPECT_EQ(s.get_curTutStep(), 0); }},
        // Only gate 1 is open: the furthest open gate.
        {"curMap", "25", [](auto& s) { EXPECT_EQ(s.get_curMap(), 0); }},
        {"roleName", "5", [](auto& s) { EXPECT_EQ(s.get_roleName(), "赵云"); }},
        {"soundOpen", R"("no")", [](auto& s) { EXPECT_TRUE(s.get_soundOpen()); }},
        {"novicePackTaken", "1", [](auto& s) { EXPECT_FALSE(s.novicePackTaken); }},
        {"powerTimeStampHigh", R"("176626")", [](auto& s) { EXPECT_EQ(s.powerTimeStamp, 0); }},
        {"soliderList", R"([["s002",25,1]])", [](auto& s) { EXPECT_EQ(s.soldierLevel.at("s002"), 20); }},
        {"skillList", R"([["e006",20,1]])", [](auto& s) { EXPECT_EQ(s.skillLevel.at("e006"), 20); }},
        {"userPortraitId", "0", [](auto& s) { EXPECT_EQ(s.get_userPortraitId(), 1); }},
        {"userPortraitId", "30", [](auto& s) { EXPECT_EQ(s.get_userPortraitId(), 1); }},
        {"userPortraitId", "29", [](auto& s) { EXPECT_EQ(s.get_userPortraitId(), 29); }},
        {"curTutStep", "3.7", [](auto& s) { EXPECT_EQ(s.get_curTutStep(), 0); }},
        {"curTutStep", R"("abc")", [](auto& s) { EXPECT_EQ(s.get_curTutStep(), 0); }},
        {"curTutStep", "null", [](auto& s) { EXPECT_EQ(s.get_curTutStep(), 0); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // A new store for each case, so one damaged key can't affect the next and the flush count
        // starts at 0.
        auto fresh = w.fresh();
        fresh->store.set(c.key, json::parse(c.stored));
        auto save = fresh->load();
        c.check(*save);
        // A repair lives in memory until the next save; the load itself must leave the damaged
        // store as it found it.
        EXPECT_EQ(fresh->store.flushes, 0);
    }
}

// Keys read against each other: the carried slots, the owned weapon, the
// tutorial against the gates, a stored name of any length.
TEST_F(SaveDataTest, KeysThatDisagreeLoadAsAPlayableSave) {
    using Check = std::function<void(const SaveData&, const GameContext&)>;
    // Several keys for each case, because here each value may be valid alone and wrong beside
    // another. The check also gets the context, since a repaired slot must be rebuilt or emptied
    // there too.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> stored;
        Check check;
    };
    // One character of several bytes followed by 10,000 single-byte ones. The limit counts
    // characters, so the result is that first character plus kMaxTextChars - 1 times x; a cut
    // counted in bytes would give a shorter name.
    const std::string longName = "张" + std::string(10000, 'x');
    const Case cases[] = {
        {"distinct slots stay",
         {{"soldier1ID", R"("s001")"}, {"soldier2ID", R"("s002")"}, {"skill2ID", R"("e005")"}},
         [](auto& s, auto&) {
             EXPECT_EQ(s.get_soldier2ID(), "s002");
             EXPECT_EQ(s.get_skill2ID(), "e005");
         }},
        {"soldier slot 2 equal to slot 1",
         {{"soldier1ID", R"("s002")"}, {"soldier2ID", R"("s002")"}},
         [](auto& s, auto& ctx) {
             EXPECT_EQ(s.get_soldier1ID(), "s002");
             // When both slots hold the same id, slot 1 keeps it and slot 2 is emptied, in the
             // save and in the context alike.
             EXPECT_EQ(s.get_soldier2ID(), "-1");
             EXPECT_FALSE(ctx.soldier2Vo);
         }},
        {"skill slot 2 equal to slot 1",
         {{"skill1ID", R"("e007")"}, {"skill2ID", R"("e007")"}},
         [](auto& s, auto& ctx) {
             EXPECT_EQ(s.get_skill1ID(), "e007");
             EXPECT_EQ(s.get_skill2ID(), "-1");
             EXPECT_FALSE(ctx.skill2Vo);
         }},
        {"an owned weapon stays",
         {{"equipmentList", R"([["w003",4,1]])"}, {"equipment1ID", R"("w003")"}},
         [](auto& s, auto& ctx) {
             EXPECT_EQ(s.get_equipment1ID(), "w003");
             EXPECT_EQ(ctx.weaponVo->level, 4);
         }},
        {"a weapon that may only be forged",
         {{"equipmentList", R"([["w003",4,0]])"}, {"equipment1ID", R"("w003")"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_equipment1ID(), "w001"); }},
        {"the default weapon no longer owned",
         {{"equipmentList", R"([["w001",1,-1],["w004",2,1],["w005",1,1]])"}, {"equipment1ID", R"("w001")"}},
         [](auto& s, auto& ctx) {
             // w001 is not owned, so the first owned weapon in list order takes its place: w004,
             // ahead of w005.
             EXPECT_EQ(s.get_equipment1ID(), "w004");
             EXPECT_EQ(ctx.weaponVo->id, "w004");
         }},
        {"no weapon owned at all",
         {{"equipmentList", R"([["w001",3,-1]])"}, {"equipment1ID", R"("w002")"}},
         [](auto& s, auto&) {
             // With nothing owned the save still needs a weapon, so w001 becomes owned. Its stored
             // level 3 is kept and just the flag changes from -1 to 1.
             EXPECT_EQ(s.get_equipment1ID(), "w001");
             EXPECT_EQ(s.equipmentUnlocked.at("w001"), 1);
             EXPECT_EQ(s.get_equipmentList()[0], LockData("w001", 3, 1));
         }},
        {"unreadable step with gate 2 open",
         {{"gateList", "[3,0]"}, {"curTutStep", "3.7"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_curTutStep(), SaveData::kLastTutStep); }},
        {"no step with gate 2 open",
         {{"gateList", "[3,1,0]"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_curTutStep(), SaveData::kLastTutStep); }},
        {"unreadable step at gate 1",
         {{"gateList", "[2,-1]"}, {"curTutStep", R"("abc")"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_curTutStep(), 0); }},
        {"a readable step stays with gate 2 open",
         {{"gateList", "[3,0]"}, {"curTutStep", "6"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_curTutStep(), 6); }},
        {"a step of 0 with four gates won ends the tutorial",
         {{"gateList", "[3,2,1,1,0]"}, {"curTutStep", "0"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_curTutStep(), SaveData::kLastTutStep); }},
        {"a step of -1 with gate 2 open ends the tutorial",
         {{"gateList", "[1,0]"}, {"curTutStep", "-1"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_curTutStep(), SaveData::kLastTutStep); }},
        {"curMap at a locked gate is the furthest open gate",
         {{"gateList", "[3,1,0]"}, {"curMap", "7"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_curMap(), 2); }},
        {"curMap behind the furthest open gate moves up to it",
         {{"gateList", "[3,1,0]"}, {"curMap", "1"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_curMap(), 2); }},
        {"the last gate won keeps curMap past it",
         {{"gateList", json(std::vector<int>(20, 1)).dump()}, {"curMap", "20"}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_curMap(), 20); }},
        {"a long name is cut at a character",
         {{"roleName", json(longName).dump()}},
         [&](auto& s, auto&) {
             EXPECT_EQ(s.get_roleName(), "张" + std::string(SaveData::kMaxTextChars - 1, 'x'));
         }},
        {"a name of the lists stays",
         {{"roleName", json("司马懿").dump()}},
         [](auto& s, auto&) { EXPECT_EQ(s.get_roleName(), "司马懿"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = w.fresh();
        // Every key has to be on the store before the load, which compares them with each other:
        // curMap 7 can be judged only against the gate list.
        for (const auto& [key, value] : c.stored) fresh->store.set(key, json::parse(value));
        auto save = fresh->load();
        c.check(*save, *w.ctx);
        EXPECT_EQ(fresh->store.flushes, 0);
    }
}

// Follows one gate from its first win to its third star, then covers the ends of the list: a
// locked gate, an index out of range and the last gate.
TEST_F(SaveDataTest, PassGateAndDifficulty) {
    auto save = w.load();
    save->passGate(0);
    EXPECT_EQ(save->get_gateList()[0], 1);
    EXPECT_EQ(save->get_gateList()[1], 0);
    EXPECT_EQ(save->get_curMap(), 1);
    EXPECT_EQ(save->starNum.get(), 1);
    // A repeated win adds a star but must not touch the next gate or move curMap again.
    save->passGate(0);
    EXPECT_EQ(save->get_gateList()[0], 2);
    EXPECT_EQ(save->get_gateList()[1], 0);
    EXPECT_EQ(save->get_curMap(), 1);
    EXPECT_EQ(save->starNum.get(), 2);
    save->passGate(0);
    save->passGate(0);  // three stars stay three
    EXPECT_EQ(save->get_gateList()[0], 3);
    EXPECT_EQ(save->starNum.get(), 3);
    save->passGate(5);  // a locked gate stays locked
    EXPECT_EQ(save->get_gateList()[5], -1);
    EXPECT_EQ(save->starNum.get(), 3);
    // Indexes outside 0 to 19 must return without a save, so the count is compared before and
    // after.
    const int flushes = w.store.flushes;
    save->passGate(20);
    save->passGate(-1);
    EXPECT_EQ(w.store.flushes, flushes);

    auto last = w.fresh();
    // Nineteen gates at 3 stars and the last one open. Winning it gives 57 + 1 = 58 stars, and
    // with no gate after it curMap stays at 19.
    std::vector<int> all(19, 3);
    all.push_back(0);
    last->store.set("gateList", all);
    last->store.set("curMap", 19);
    auto s19 = last->load();
    s19->passGate(19);
    EXPECT_EQ(s19->get_gateList()[19], 1);
    EXPECT_EQ(s19->get_curMap(), 19);
    EXPECT_EQ(s19->starNum.get(), 58);

    // Difficulty by the gate's entry.
    auto d = w.fresh();
    d->store.set("gateList", json::parse("[0,1,2,3,-1]"));
    auto sd = d->load();
    // Difficulty is the stars won plus one, at most 3: entries 0, 1, 2, 3 give 1, 2, 3, 3. A
    // locked gate and an index out of range both give 1.
    const int expected[] = {1, 2, 3, 3, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sd->getDifficulty(i), expected[i]) << "gate " << i;
    EXPECT_EQ(sd->getDifficulty(20), 1);
}

TEST_F(SaveDataTest, UpgradesPayExactlyAndRefreshTheCarriedItem) {
    // Coins and ingots match the price of the first upgrade exactly, 300 and 5, so a check that
    // demanded more than the price would refuse it.
    w.store.set("coin", 300);
    w.store.set("goldIngot", 5);
    w.store.set("soldier1ID", "s001");
    w.store.set("soldier2ID", "s002");
    w.store.set("skill1ID", "e004");
    auto save = w.load();
    // Kept to compare by identity further down: upgrading s002 must rebuild slot 2 and leave the
    // object in slot 1 alone.
    auto first = w.ctx->soldier1Vo;

    EXPECT_TRUE(save->upgradeSoldierLevel("s002", 300, 5));
    EXPECT_EQ(save->coin.get(), 0);
    EXPECT_EQ(save->goldIngot.get(), 0);
    EXPECT_EQ(save->soldierLevel.at("s002"), 2);
    EXPECT_EQ(save->get_soldierList()[1].level, 2);
    ASSERT_TRUE(w.ctx->soldier2Vo);
    EXPECT_EQ(w.ctx->soldier2Vo->id, "s002");
    EXPECT_EQ(w.ctx->soldier2Vo->level, 2);
    EXPECT_EQ(w.ctx->soldier1Vo, first);
    // The test never calls save() itself, so the upgrade must have written the payment.
    EXPECT_EQ(json::parse(w.store.committed["coin"]), 0);

    // One coin short: nothing changes and nothing is saved.
    save->coin = 99;
    const int flushes = w.store.flushes;
    // Short by one coin, 99 against 100. The next call is short by one ingot, 0 against 1,
    // although its coin price is met: both prices have to be covered before either is taken.
    EXPECT_FALSE(save->upgradeSkillLevel("e004", 100, 0));
    EXPECT_FALSE(save->upgradeEquipmentLevel("w001", 0, 1));
    EXPECT_EQ(save->coin.get(), 99);
    EXPECT_EQ(save->skillLevel.at("e004"), 1);
    EXPECT_EQ(w.store.flushes, flushes);

    EXPECT_TRUE(save->upgradeSkillLevel("e004", 99, 0));
    EXPECT_EQ(w.ctx->skill1Vo->level, 2);
    EXPECT_TRUE(save->upgradeEquipmentLevel("w001", 0, 0));
    EXPECT_EQ(w.ctx->weaponVo->level, 2);
    // A negative cost is no income.
    EXPECT_TRUE(save->upgradeEquipmentLevel("w002", -100, -5));
    // Subtracting the negative prices as given would leave 100 coins and 5 ingots here.
    EXPECT_EQ(save->coin.get(), 0);
    EXPECT_EQ(save->goldIngot.get(), 0);
}

// Payment and weapon must share one flush. With two, a kill between them could leave the coins
// gone and the weapon missing.
TEST_F(SaveDataTest, ForgingPaysAndStoresTheWeaponInOneSave) {
    w.store.set("coin", 500);
    w.store.set("goldIngot", 3);
    auto save = w.load();
    EXPECT_FALSE(save->unlockEquipment("w002", 501, 0));
    EXPECT_EQ(save->equipmentUnlocked.at("w002"), -1);
    EXPECT_EQ(w.store.flushes, 0);

    EXPECT_TRUE(save->unlockEquipment("w002", 500, 3));
    EXPECT_EQ(w.store.flushes, 1);
    EXPECT_EQ(json::parse(w.store.committed["coin"]), 0);
    EXPECT_EQ(json::parse(w.store.committed["goldIngot"]), 0);
    EXPECT_EQ(json::parse(w.store.committed["equipmentList"])[1], json::parse(R"(["w002",1,1])"));
    EXPECT_EQ(save->equipmentUnlocked.at("w002"), 1);
}

TEST_F(SaveDataTest, StaminaIsTakenOnlyWhenThereIsEnough) {
    auto save = w.load();
    // Read before the call and compared for equality afterwards, which works because the simulated
    // clock does not move by itself between the two.
    const double now = SaveData::nowMs();
    EXPECT_TRUE(save->costPower(6));
    EXPECT_EQ(save->power.get(), 74);
    EXPECT_EQ(save->powerTimeStamp, now);

    auto w79 = w.fresh();
    w79->store.set("power", 79);
    // At 79 the recovery is already running. Spending stamina must keep its stamp, or the time
    // already waited for the next point would be lost: 176626 * 10,000,000 + 5 comes back as
    // 1766260000005.
    w79->store.set("powerTimeStampHigh", 176626);
    w79->store.set("powerTimeStampLow", 5);
    auto s79 = w79->load();
    EXPECT_TRUE(s79->costPower(6));
    EXPECT_EQ(s79->power.get(), 73);
    EXPECT_EQ(s79->powerTimeStamp, 1766260000005.0);

    auto w5 = w.fresh();
    w5->store.set("power", 5);
    auto s5 = w5->load();
    // Taken after the load, which sets a stamp itself when stamina is below full. The refused cost
    // must leave that value, the 5 points and the store untouched.
    const double stamp = s5->powerTimeStamp;
    EXPECT_FALSE(s5->costPower(6));
    EXPECT_EQ(s5->power.get(), 5);
    EXPECT_EQ(s5->powerTimeStamp, stamp);
    EXPECT_EQ(w5->store.flushes, 0);
}

TEST_F(SaveDataTest, TheStaminaClockReadsBackWithItsFraction) {
    auto w1 = w.fresh();
    w1->store.set("power", 68);
    // 176722 * 10,000,000 + 5697183.75 = 1767225697183.75. The low part carries the fraction of a
    // millisecond, so reading it as a whole number would lose the .75.
    w1->store.set("powerTimeStampHigh", 176722);
    w1->store.set("powerTimeStampLow", 5697183.75);
    auto save = w1->load();
    EXPECT_EQ(save->powerTimeStamp, 1767225697183.75);
}

TEST_F(SaveDataTest, SettersRebuildTheContext) {
    w.store.set("goldIngot", 15);
    auto save = w.load();
    save->set_heroId("h012");
    EXPECT_EQ(w.ctx->skill3Vo->id, "e010");
    EXPECT_EQ(w.ctx->heroVo->id, "h012");
    // The setter returns the level it really set, so a caller can see that 0 became 1 and 21
    // became 20.
    EXPECT_EQ(save->set_heroLevel(0), 1);
    EXPECT_EQ(save->set_heroLevel(21), 20);  // no level past the last row
    EXPECT_EQ(w.ctx->heroVo->level, 20);
    EXPECT_EQ(w.ctx->skill3Vo->level, 20);

    // An empty id equips the default weapon. It is w001 already, yet the context must get a new
    // object and the store one flush, so the old object is kept for comparison.
    auto weapon = w.ctx->weaponVo;
    const int flushes = w.store.flushes;
    EXPECT_EQ(save->set_equipment1ID(std::nullopt), "w001");
    EXPECT_NE(w.ctx->weaponVo, weapon);
    EXPECT_EQ(w.ctx->weaponVo->id, "w001");
    EXPECT_EQ(w.store.flushes, flushes + 1);

    save->set_soldier1ID("s003");
    EXPECT_EQ(w.ctx->soldier1Vo->id, "s003");
    // For a soldier slot an empty id clears the slot, unlike the weapon slot, which falls back to
    // w001.
    save->set_soldier1ID(std::nullopt);
    EXPECT_FALSE(w.ctx->soldier1Vo);
    EXPECT_EQ(save->get_soldier1ID(), "-1");

    // The price takes all 15 ingots. The second call must then return false even for a price of 1.
    EXPECT_TRUE(save->unlockHero2(15));
    EXPECT_EQ(save->goldIngot.get(), 0);
    EXPECT_TRUE(save->getHeroUnlock(1));
    EXPECT_FALSE(save->unlockHero2(1));
    const auto names = w.analytics.names();
    EXPECT_NE(std::find(names.begin(), names.end(), "itemBought"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "currencySpent"), names.end());
}

// How many saves each operation makes.
TEST_F(SaveDataTest, SavesPerOperation) {
    struct Case {
        const char* what;
        std::function<void(SaveData&)> op;
        int saves;
    };
    // An operation that succeeds makes one save however many keys it changes, and a refused one
    // makes none. set_skillList makes none either: a caller that replaces a list has to save
    // afterwards. The limits used are 100 coins against a price of 10000, and 80 stamina against
    // 81.
    const Case cases[] = {
        {"upgrade", [](SaveData& s) { s.upgradeSoldierLevel("s001", 10, 0); }, 1},
        {"upgrade not affordable", [](SaveData& s) { s.upgradeSoldierLevel("s001", 10000, 0); }, 0},
        {"forge", [](SaveData& s) { s.unlockEquipment("w004", 10, 0); }, 1},
        {"second hero", [](SaveData& s) { s.unlockHero2(15); }, 1},
        {"first win", [](SaveData& s) { s.passGate(0); }, 1},
        {"battle", [](SaveData& s) { s.costPower(6); }, 1},
        {"stamina short", [](SaveData& s) { s.costPower(81); }, 0},
        {"soldier slot", [](SaveData& s) { s.set_soldier2ID("s001"); }, 1},
        {"hero level", [](SaveData& s) { s.set_heroLevel(3); }, 1},
        {"item list", [](SaveData& s) { s.set_skillList(s.get_skillList()); }, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = w.fresh();
        fresh->store.set("coin", 100);
        fresh->store.set("goldIngot", 100);
        auto save = fresh->load();
        c.op(*save);
        EXPECT_EQ(fresh->store.flushes, c.saves);
    }
}

TEST_F(SaveDataTest, SnapshotOfANewPlayer) {
    auto save = w.load();
    save->save();
    const std::string snap = save->snapshot();
    // Compared as text, so the order of the fields and the single space before "gold" count too.
    // Here xp is 1 while data.exp is 0: the two fields do not carry the same value.
    const std::string head = R"({"name":"赵云","avatar":1,"score":0, "gold":0,"hp":80,"xp":1,"data":{)";
    EXPECT_EQ(snap.substr(0, head.size()), head);
    const json parsed = json::parse(snap);
    EXPECT_EQ(parsed["data"]["heroLevel"], 1);
    EXPECT_EQ(parsed["data"]["exp"], 0);
    EXPECT_EQ(parsed["data"]["soldier1ID"], "-1");
    EXPECT_EQ(parsed["data"]["soldier2ID"], "-1");
    // The snapshot has its own shape: items are objects with named fields under "soldierList",
    // where the store holds arrays under "soliderList".
    EXPECT_EQ(parsed["data"]["soldierList"][0], json::parse(R"({"id":"s001","level":1,"lockFlag":-1})"));
    EXPECT_EQ(parsed["data"].size(), 25u);

    // Any name stays one JSON string.
    save->set_roleName("a\"b\\c");
    EXPECT_EQ(json::parse(save->snapshot())["name"], "a\"b\\c");
}

TEST_F(SaveDataTest, AFailedFlushIsNotUploaded) {
    // Without a login nothing would be sent in any case, and the empty list after the failed flush
    // would prove nothing.
    w.logIn();
    auto save = w.load();
    w.store.failCommits = true;
    save->set_exp(4);
    EXPECT_TRUE(w.fake->sent().empty());
    EXPECT_TRUE(w.logged("save"));
    w.store.failCommits = false;
    save->set_exp(5);
    // One upload in total: the failed save of 4 sent nothing, and the save of 5 sent once after
    // its flush succeeded.
    ASSERT_EQ(w.fake->sent().size(), 1u);
    EXPECT_EQ(json::parse(w.store.committed["exp"]), 5);
    EXPECT_EQ(w.store.committed.count("KT_token"), 1u);  // the login reached the disk with the save
}

// Every stored value the load does not take as it is says so once: the key,
// what was stored (cut short) and what it became.
TEST_F(SaveDataTest, EveryRepairAtLoadLogsOneWarning) {
    struct Case {
        const char* key;
        json stored;
        std::vector<std::pair<const char*, json>> others;  // keys stored beside it, taken as they are
        const char* became;                                // in the warning, after "now "
    };
    // About a million characters. The warning must quote a short piece of it, which the limit on
    // the line's length below checks.
    const std::string huge(1 << 20, 'x');
    // A whole gate list: these entries, the rest locked.
    auto gates = [](std::vector<int> open) {
        open.resize(20, -1);
        return json(open);
    };
    // The extra keys keep a case down to one warning. With gates 3, 2, 1, 1, 0 the furthest open
    // gate is 4, so curMap is stored as 4; left out, it would disagree with the gates. For the
    // huge experience the text is just "now ", because its bound depends on the hero table and is
    // computed in the next test.
    const Case cases[] = {
        {"coin", -1e308, {}, "now 0"},
        {"coin", "many", {}, "now 0"},
        {"goldIngot", 1e300, {}, "now 9007199254740991"},
        {"power", 500, {}, "now 80"},
        {"exp", 2147483647, {}, "now "},
        {"exp", -5, {}, "now 0"},
        {"heroLevel", 0, {}, "now 1"},
        {"roleName", huge, {}, "now \"xxxx"},
        {"roleName", 12, {}, "now \"赵云\""},
        {"gateList", json::array({1, 1}), {}, "now [1,1,-1,"},
        {"gateList", json::array({"a", 9, 0}), {}, "now [0,3,0,"},
        {"soldier1ID", "w001", {}, "now \"-1\""},
        {"heroUnlock", json::array({false, "yes", true}), {}, "now [true,false,true]"},
        {"curMap", 7, {{"gateList", gates({1, 0})}}, "now 1"},
        {"curTutStep", 0, {{"gateList", gates({3, 2, 1, 1, 0})}, {"curMap", 4}}, "now 13"},
        {"curTutStep", -1, {{"gateList", gates({1, 0})}, {"curMap", 1}}, "now 13"},
        {"soliderList",
         json::array({json::array({"s001", 99, 1}), json::array({"s999", 1, 1})}),
         {},
         "now [[\"s001\",20,1],"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump().substr(0, 60));
        auto fresh = w.fresh();
        fresh->store.set(c.key, c.stored);
        for (const auto& [k, v] : c.others) fresh->store.set(k, v);
        // Cleared right before the load, so that lines from earlier cases are not counted.
        loggedLines().clear();
        auto save = fresh->load();
        std::vector<std::string> warnings;
        for (const std::string& l : loggedLines())
            if (l.rfind("[warning] save: stored", 0) == 0) warnings.push_back(l);
        // Exactly one: none would hide a repair from the log, and two would mean that a key was
        // reported twice or a neighbouring key was changed as well.
        ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
        const std::string& line = warnings[0];
        EXPECT_NE(line.find(std::string("\"") + c.key + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.became), std::string::npos) << line;
        // Stored and new values quoted at most 40 characters each.
        EXPECT_LT(line.size(), 220u) << line;
    }
}

TEST_F(SaveDataTest, StoredExperienceIsHeldToWhatTheLevelCanUse) {
    auto fresh = w.fresh();
    fresh->store.set("heroLevel", 3);
    fresh->store.set("exp", 2147483647);
    auto save = fresh->load();
    // Every level-up from level 3 to the last, no more.
    double room = 0;
    // The last level is included, so its own needExp is part of the bound. The rows are those of
    // h001, the default hero, since no heroId is stored.
    for (int level = 3; level <= SaveData::kMaxHeroLevel; ++level)
        room += w.ctx->getObjectData("hero", "h001", level)->needExp;
    EXPECT_EQ(save->get_exp(), static_cast<int>(room));
    // A surplus the next win turns into levels stays as it is.
    auto kept = w.fresh();
    // 250 lies within the bound for level 3, so the load neither lowers it nor turns it into
    // levels.
    kept->store.set("heroLevel", 3);
    kept->store.set("exp", 250);
    EXPECT_EQ(kept->load()->get_exp(), 250);
}

TEST_F(SaveDataTest, ASaveTheStoreRefusedIsWrittenAtTheNextChanceWithoutAnotherSave) {
    w.logIn();
    auto save = w.load();
    w.store.failCommits = true;
    save->set_exp(4);
    // The new value is in memory but not on the store. The flag stays up until a retry gets
    // through, with no further setter called.
    EXPECT_TRUE(save->unsaved());
    // Still refused a second later: it waits on, said once.
    w.driver.step(61);
    EXPECT_TRUE(save->unsaved());
    w.store.failCommits = false;
    w.driver.step(61);
    EXPECT_FALSE(save->unsaved());
    EXPECT_EQ(json::parse(w.store.committed.at("exp")), 4);
    EXPECT_EQ(w.fake->sent().size(), 1u) << "uploaded once it was stored";
    int said = 0;
    // Each line adds 0 or 1. The total must be 1 although the write was refused at first and again
    // while the clock ran.
    for (const std::string& l : loggedLines()) said += l.find("could not be written") != std::string::npos;
    EXPECT_EQ(said, 1);
}

namespace {

// A store another program holds locked until `free`.
class HeldStore : public engine::MemoryStore {
public:
    bool free = false;
    // Both the first look and every later attempt to reopen answer from the same flag, so setting
    // it lets the next attempt succeed.
    bool ready() const override { return free; }
    bool reopen() override { return free; }
};

}  // namespace

TEST_F(SaveDataTest, ALockedStoreAtStartIsWaitedForOnTheClockAndThenSaidSo) {
    HeldStore store;
    engine::Scope owner;
    int ready = 0, saidLocked = 0;
    // The first callback is called when the store can be used, the second when the wait has lasted
    // too long. The counters show how often each one ran.
    SaveData::waitForStore(
        owner, store, [&] { ++ready; }, [&] { ++saidLocked; });
    // Four seconds pass in silence and the message is there by the sixth. The wait goes on after
    // it: twenty seconds later neither callback has run again.
    w.driver.step(60 * 4);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(saidLocked, 0) << "within the wait nothing is said";
    w.driver.step(60 * 2);
    EXPECT_EQ(saidLocked, 1);
    EXPECT_TRUE(w.logged("still locked"));
    w.driver.step(60 * 20);
    EXPECT_EQ(saidLocked, 1) << "said once";
    EXPECT_EQ(ready, 0) << "no new game over a save it could not read";
    store.free = true;
    // The store is tried again about once a second, so one second and a step is enough. The 120
    // steps after it show that the waiting has ended and ready is not called twice.
    w.driver.step(61);
    EXPECT_EQ(ready, 1);
    w.driver.step(120);
    EXPECT_EQ(ready, 1);

    // A free store goes on at once.
    HeldStore open;
    open.free = true;
    // No step of the clock follows, so the callback must have run inside the call. The second
    // callback may be null here because a free store never reaches it.
    SaveData::waitForStore(
        owner, open, [&] { ++ready; }, nullptr);
    EXPECT_EQ(ready, 2);
}

TEST_F(SaveDataTest, ASaveStillWaitingWhenTheGameEndsGetsALastTry) {
    auto save = w.load();
    w.store.failCommits = true;
    save->set_exp(9);
    w.store.failCommits = false;
    // The clock is not stepped after the refusal, so no timed retry can have stored the 9: the
    // write comes from destroying the save. The store therefore has to outlive it.
    save.reset();
    EXPECT_EQ(json::parse(w.store.committed.at("exp")), 9);
}
