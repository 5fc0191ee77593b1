/*
 * Checks the value objects built from gate, unlock and shop rows. A TollgateVo takes one gate row
 * and, optionally, the list of object rows for that gate, and turns each object's offsets into map
 * positions in itemArr. Fixture tables cover realistic rows, and inline XML covers absent,
 * unreadable and fractional columns. What an unreadable column becomes differs by field, so the
 * expected defaults here are the rule to keep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/vo/GoodVo.h"
#include "game/vo/TollgateObjVo.h"
#include "game/vo/TollgateVo.h"
#include "game/vo/UnlockVo.h"
#include "tests/game/vo/CfgFixture.h"

namespace {

// Joins two tables: the gate's own row, and each tollgateObject row whose gate column holds the
// same id.
TollgateVo gate(const std::string& id) {
    CfgXML row = *fixtureTable("tollgate").attributeEqual("id", id).at(0);
    return TollgateVo(row, fixtureTable("tollgateObject").attributeEqual("gate", id));
}

} // namespace

TEST(TollgateVo, GateRowColumns) {
    TollgateVo g = gate("1");
    EXPECT_EQ("1", g.gateID);
    EXPECT_EQ("吕布", g.gateName);
    EXPECT_EQ("map2", g.src);
    EXPECT_EQ(2560, g.mapWidth);
    EXPECT_EQ(414, g.lineWay);
    EXPECT_EQ("击退20个枪兵", g.taskDesc);
    EXPECT_EQ("kill", g.taskType);
    EXPECT_EQ("s004", g.param1);
    EXPECT_EQ(20, g.param2);
    // A time limit of 0 stands for a gate without one; gate 20 shows a real limit of 60.
    EXPECT_EQ(0, g.timelimit);
    EXPECT_EQ(100, g.coinAward);
    EXPECT_EQ(0, g.goldAward);
    EXPECT_EQ(100, g.expAward);
    EXPECT_EQ(150, g.firstCoinAward);
    EXPECT_EQ(2, g.firstGoldAward);
    EXPECT_EQ(200, g.firstExpAward);
    EXPECT_EQ(60, gate("20").timelimit);
    EXPECT_EQ("", gate("2").gateName);
}

TEST(TollgateVo, TimeLimitAndAwardEdgeCases) {
    struct Case {
        const char* row;
        double timelimit;
        std::vector<int> award;
    };
    // Negative and unreadable limits become 0, while a fraction is kept. The award list is read by
    // position as coin, gold, experience: "a,,30" gives 0, 0 and 30, and a short list is filled up
    // with zeros.
    for (const Case& c : std::vector<Case>{
             {R"(<gate id="9" timelimit="-5" award="7"/>)", 0, {7, 0, 0}},
             {R"(<gate id="9" timelimit="abc" award="a,,30"/>)", 0, {0, 0, 30}},
             {R"(<gate id="9" timelimit="90.5" award=""/>)", 90.5, {0, 0, 0}},
             {R"(<gate id="9"/>)", 0, {0, 0, 0}},
         }) {
        TollgateVo g(inlineRow(c.row));
        EXPECT_EQ(c.timelimit, g.timelimit) << c.row;
        EXPECT_EQ(c.award, (std::vector<int>{g.coinAward, g.goldAward, g.expAward})) << c.row;
        EXPECT_EQ(0, g.firstCoinAward + g.firstGoldAward + g.firstExpAward);
        // With no object rows passed to the constructor, the gate holds no objects.
        EXPECT_TRUE(g.itemArr.empty());
    }
}

TEST(TollgateVo, ObjectsArePlacedOnTheMap) {
    TollgateVo g = gate("1");
    ASSERT_EQ(8u, g.itemArr.size());
    struct Expect {
        const char* type;
        const char* id;
        double x, y, interval, appear;
        int repeat, soldierNum, camp;
    };
    // Positions are final map coordinates, not the row's own offsets. Camp 1 is placed from the
    // left end and camp -1 from the right end of the 2560 wide map. A repeat of -1 means no limit.
    const std::vector<Expect> expected = {
        {"soldier", "s004", 1060, 414, 5, 3, 1, 1, -1},
        {"soldier", "s004", 1560, 414, 5, 3, 1, 2, -1},
        {"soldier", "s004", 2060, 414, 5, 3, 1, 1, -1},
        {"soldier", "s004", 2560, 414, 5, 3, 50, 2, -1},
        {"soldier", "s004", 2560, 414, 5, 5, 50, 2, -1},
        {"hero", "h005", 2560, 414, 0, 35, 1, 1, -1},
        {"building", "b001", 40, 420, 0, 3, -1, 1, 1},
        {"building", "b005", 2510, 420, 0, 3, -1, 1, -1},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TollgateObjVo& o = g.itemArr[i];
        const Expect& e = expected[i];
        // Adds the row index to failure messages, since several rows share the same type and id.
        SCOPED_TRACE(i);
        EXPECT_EQ(e.type, o.type);
        EXPECT_EQ(e.id, o.id);
        EXPECT_EQ(1, o.level);
        EXPECT_EQ(e.camp, o.camp);
        EXPECT_EQ(e.x, o.x);
        EXPECT_EQ(e.y, o.y);
        EXPECT_EQ(e.interval, o.interval);
        EXPECT_EQ(e.appear, o.appear);
        EXPECT_EQ(e.repeat, o.repeat);
        EXPECT_EQ(e.soldierNum, o.soldierNum);
        EXPECT_EQ(1, o.scaleX);
    }

    TollgateVo g2 = gate("2");
    ASSERT_EQ(5u, g2.itemArr.size());
    EXPECT_EQ(2480, g2.itemArr[0].x);
    // This differs from an unreadable repeat, which gives 0.
    EXPECT_EQ(-1, g2.itemArr[0].repeat) << "no repeat: endless waves";
    EXPECT_EQ(770, g2.itemArr[1].x);
    EXPECT_EQ(490, g2.itemArr[1].y);
    EXPECT_EQ(1, g2.itemArr[1].scaleX);
    EXPECT_EQ(1456, g2.itemArr[2].x);
    EXPECT_EQ(-1, g2.itemArr[2].scaleX);
}

TEST(TollgateObjVo, UnreadablePlacementKeepsTheDefaults) {
    TollgateObjVo o(inlineRow(
        R"(<object type="soldier" id="s004" x="far" y="" interval="soon" appear="later" scaleX="flip" level="two"/>)"));
    EXPECT_EQ(0, o.x);
    EXPECT_EQ(0, o.y);
    EXPECT_EQ(0, o.interval);
    // An unreadable appear keeps the default of 3, but a given "0" further down is a real value
    // and replaces it.
    EXPECT_EQ(3, o.appear);
    EXPECT_EQ(1, o.scaleX);
    EXPECT_EQ(0, o.level);
    EXPECT_EQ(0, o.camp);

    TollgateObjVo given(inlineRow(R"(<object x="12.5" appear="0" scaleX="-1.9" repeat="x" sdNum="3"/>)"));
    EXPECT_EQ(12.5, given.x);
    EXPECT_EQ(0, given.appear);
    // The scale is an integer cut towards zero, so -1.9 becomes -1 and not -2.
    EXPECT_EQ(-1, given.scaleX);
    // Text that is present but unreadable gives 0 here, not the -1 of an absent repeat.
    EXPECT_EQ(0, given.repeat);
    EXPECT_EQ(3, given.soldierNum);

    // A row of no camp counts from the right end like the enemy's.
    TollgateVo g(inlineRow(R"(<gate id="9" mapWidth="1000" lineWay="300"/>)"),
                 CfgXMLList(inlineRow(R"(<object x="100" y="0"/>)")));
    ASSERT_EQ(1u, g.itemArr.size());
    // The x offset is taken off the map width, 1000 - 100 = 900, and the y offset is added to the
    // lane height, 300 + 0 = 300.
    EXPECT_EQ(900, g.itemArr[0].x);
    EXPECT_EQ(300, g.itemArr[0].y);
}

TEST(UnlockVo, ReadsIntegersWhenPresent) {
    UnlockVo empty;
    EXPECT_EQ(0, empty.bornGate);
    EXPECT_EQ(0, empty.bornLevel);
    UnlockVo archer(inlineRow(R"(<unlock id="s002" bornGate="5" bornLevel="-1"/>)"));
    EXPECT_EQ(5, archer.bornGate);
    // Here -1 is kept as read, with no special meaning applied, while "ten" falls back to 0.
    EXPECT_EQ(-1, archer.bornLevel);
    UnlockVo odd(inlineRow(R"(<unlock id="w9" bornLevel="ten"/>)"));
    EXPECT_EQ(0, odd.bornGate);
    EXPECT_EQ(0, odd.bornLevel);
}

TEST(GoodVo, GrantsOfTheShopRows) {
    CfgXML goods = fixtureTable("goods");
    GoodVo g1(*goods.attributeEqual("id", "g1").at(0));
    EXPECT_EQ("新手礼包", g1.name);
    // The first grant is coins and the second is jade, in the order the description names them.
    EXPECT_EQ(8000, g1.type1);
    EXPECT_EQ(8, g1.type2);
    EXPECT_EQ(-1, g1.type3);
    EXPECT_EQ("shop/good7", g1.src);
    EXPECT_EQ("获得8000金币和8玉璧", g1.desc);

    // An absent or unreadable grant is no grant, never NaN.
    GoodVo g3(*goods.attributeEqual("id", "g3").at(0));
    EXPECT_EQ(-1, g3.type1);
    EXPECT_EQ(5, g3.type2);
    EXPECT_EQ(-1, g3.type3);

    GoodVo built("g9", "n", std::nan(""), 3, 0, "s", "d");
    // NaN passed to the constructor also becomes -1, whereas 0 stays 0, so a zero grant remains
    // distinct from none.
    EXPECT_EQ(-1, built.type1);
    EXPECT_EQ(3, built.type2);
    EXPECT_EQ(0, built.type3);
}
