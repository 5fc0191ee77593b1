/*
 * Checks the rules behind the loadout screens as plain functions, from values to values, with no
 * game, scene or save running. The tests follow an item's way through those rules: an unlock row
 * and the player's progress give eligibility, a visit turns that into a flag of -1, 0 or 1, and
 * the flag then decides what can be carried or which weapon buttons appear. Prices, requirements
 * and texts are checked beside this chain. Most tests walk a table of cases, so a new rule usually
 * means a new row, and -1 stands for "no condition", "no price" or "locked" depending on the
 * column.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/scene/loadout/LoadoutRules.h"
#include "game/vo/UnlockVo.h"

namespace {

using R = LoadoutRules;

// Builds a row from its two conditions. A -1 in either place asks for nothing, so a case can test
// one condition alone.
UnlockVo unlockOf(int gate, int level) {
    UnlockVo u;
    u.bornGate = gate;
    u.bornLevel = level;
    return u;
}

struct EligibleCase {
    const char* what;
    std::optional<UnlockVo> row;  // none: the item has no unlock row
    int curMap, heroLevel;
    bool eligible;
};

class Eligibility : public ::testing::TestWithParam<EligibleCase> {};

TEST_P(Eligibility, FollowsGateAndHeroLevel) {
    const EligibleCase& c = GetParam();
    // The pointer leads into the parameter itself, which outlives the call; an empty optional
    // becomes a null pointer, the form in which the rule receives "no row".
    EXPECT_EQ(R::eligible(c.row ? &*c.row : nullptr, c.curMap, c.heroLevel), c.eligible) << c.what;
}

// Each condition is met at equality: gate 5 passes at map 5 and fails at 4, level 13 passes at 13
// and fails at 12. When both are asked both must hold: gate 3 and level 4 against map 3 and level
// 3 passes the gate but fails on the level.
INSTANTIATE_TEST_SUITE_P(
    Rows, Eligibility,
    ::testing::Values(EligibleCase{"no row is no condition", std::nullopt, 0, 1, true},
                      EligibleCase{"both -1", unlockOf(-1, -1), 0, 1, true},
                      EligibleCase{"absent attributes read 0", unlockOf(0, 0), 0, 1, true},
                      EligibleCase{"gate not yet reached", unlockOf(5, -1), 4, 20, false},
                      EligibleCase{"gate reached exactly", unlockOf(5, -1), 5, 1, true},
                      EligibleCase{"hero level short", unlockOf(-1, 13), 19, 12, false},
                      EligibleCase{"hero level exactly", unlockOf(-1, 13), 0, 13, true},
                      EligibleCase{"both asked, one short", unlockOf(3, 4), 3, 3, false}));

// A visit can raise a locked flag but takes nothing back. Under InMemory an eligible -1 becomes 1
// and asks for no store; under Forgeable it becomes 0 and must be stored. A flag that is already 0
// or 1 stays as it is, so reopening a screen causes no further write.
TEST(LoadoutVisit, SoldiersAndSkillsInMemoryWeaponsForgeableAndStored) {
    struct Case {
        R::Unlocks policy;
        int flag;
        bool eligible;
        int after;
        bool store;
    };
    const Case cases[] = {
        {R::Unlocks::InMemory, -1, true, 1, false},    {R::Unlocks::InMemory, -1, false, -1, false},
        {R::Unlocks::InMemory, 1, false, 1, false},    {R::Unlocks::Forgeable, -1, true, 0, true},
        {R::Unlocks::Forgeable, -1, false, -1, false}, {R::Unlocks::Forgeable, 0, true, 0, false},
        {R::Unlocks::Forgeable, 1, true, 1, false},
    };
    for (const Case& c : cases) {
        const R::Visit v = R::flagAfterVisit(c.policy, c.flag, c.eligible);
        EXPECT_EQ(v.flag, c.after) << "flag " << c.flag << " eligible " << c.eligible;
        EXPECT_EQ(v.store, c.store) << "flag " << c.flag << " eligible " << c.eligible;
    }
    // Flag 0 is where the two policies part: a forgeable weapon can be focused before it is owned,
    // while 0 means nothing usable for items unlocked in memory.
    EXPECT_FALSE(R::usable(R::Unlocks::InMemory, 0));
    EXPECT_TRUE(R::usable(R::Unlocks::Forgeable, 0));
    EXPECT_FALSE(R::usable(R::Unlocks::Forgeable, -1));
}

TEST(LoadoutUnlockText, NamesTheConditionOrNothing) {
    // The number is printed as given, with no shift from a zero-based index: 5 reads as gate 5.
    // The -1 of an absent condition gives an empty string, so it never shows up as a number.
    EXPECT_EQ(R::gateUnlockText(5), "通过第5关解锁");
    EXPECT_EQ(R::levelUnlockText(13), "英雄13级解锁");
    EXPECT_EQ(R::gateNumberText(7), "7");
    EXPECT_EQ(R::gateUnlockText(-1), "");
    EXPECT_EQ(R::levelUnlockText(-1), "");
    EXPECT_EQ(R::gateNumberText(-1), "");
}

TEST(LoadoutFirstFocus, PreferredElseFirstUsableElseNone) {
    // The preferred place wins only if it is usable. Place 0 in {false, false, true} falls through
    // to 2, and 7 lies past the end of a two-item list, so it must be bounds-checked before the
    // search gives 1. An empty optional keeps "none" apart from place 0.
    EXPECT_EQ(R::firstFocus(2, {true, false, true}), 2u);
    EXPECT_EQ(R::firstFocus(0, {false, false, true}), 2u);
    EXPECT_EQ(R::firstFocus(7, {false, true}), 1u);
    EXPECT_EQ(R::firstFocus(0, {false, false}), std::nullopt);
    EXPECT_EQ(R::firstFocus(0, {}), std::nullopt);
}

// One row holds both what the player reads and what is taken, because the two are worked out by
// separate functions and have to agree.
struct PriceCase {
    double coin, gold;
    const char* icon;
    const char* number;
    int coinCharge, goldCharge;
};

class PriceLine : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceLine, ShowsWhatIsCharged) {
    const PriceCase& c = GetParam();
    const R::PriceLine line = R::priceLine(c.coin, c.gold);
    EXPECT_EQ(line.icon, c.icon) << c.coin << " / " << c.gold;
    EXPECT_EQ(line.number, c.number) << c.coin << " / " << c.gold;
    // Coins and jade are charged independently. The row 300 / 5 displays just the coin price, yet
    // both amounts come off.
    EXPECT_EQ(R::charge(c.coin), c.coinCharge);
    EXPECT_EQ(R::charge(c.gold), c.goldCharge);
}

// NaN compares false with every number, so a check such as "price < 0" would let it through; its
// row expects a charge of 0 and the jade price on display.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fractions are cut, not rounded: 99.9 shows and charges 99. A negative price charges 0, so it
// can't pay money out, and with no price at all the line falls back to the coin icon and "0".
INSTANTIATE_TEST_SUITE_P(Rows, PriceLine,
                         ::testing::Values(PriceCase{12750, -1, "coin1Icon", "12750", 12750, 0},
                                           PriceCase{-1, 2, "coin2Icon", "2", 0, 2},
                                           PriceCase{-1, -1, "coin1Icon", "0", 0, 0},
                                           // Both set: the coin price, never "0" while something is charged.
                                           PriceCase{300, 5, "coin1Icon", "300", 300, 5},
                                           PriceCase{99.9, -1, "coin1Icon", "99", 99, 0},
                                           PriceCase{-7, -1, "coin1Icon", "0", 0, 0},
                                           PriceCase{kNaN, 10, "coin2Icon", "10", 0, 10}));

// The need picks the tip, "005" for a gate and "004" for a hero level, whether or not it is met.
// Having exactly the required number is enough (10 of 10), and a required -1 is met by anything.
TEST(LoadoutRequirement, GateForSoldiersHeroLevelOtherwise) {
    struct Case {
        R::Need need;
        int required, have;
        bool met;
        const char* tip;
    };
    const Case cases[] = {
        {R::Need::Gate, -1, 0, true, "005"},     {R::Need::Gate, 10, 9, false, "005"},
        {R::Need::Gate, 10, 10, true, "005"},    {R::Need::HeroLevel, 2, 1, false, "004"},
        {R::Need::HeroLevel, 2, 2, true, "004"}, {R::Need::HeroLevel, -1, 1, true, "004"},
    };
    for (const Case& c : cases) {
        const R::Requirement r = R::requirement(c.need, c.required, c.have);
        EXPECT_EQ(r.met, c.met) << c.required << " vs " << c.have;
        EXPECT_EQ(r.tip, c.tip);
        // The value is the required number as text even when nothing is required, so -1 comes back
        // as "-1".
        EXPECT_EQ(r.value, std::to_string(c.required));
    }
}

// An empty slot holds the string "-1". The id is looked for in both slots before a free one is
// sought: s002 with slots "-1" and "s002" is withdrawn, where the opposite order would carry it
// twice. For the same reason a carried id is withdrawn even when both slots are full. A hole in
// slot 1 is filled first and slot 2 keeps its item. Any flag but 1 does nothing, free slots or
// not.
TEST(LoadoutCarry, TwoSlotsNeverCompacted) {
    using C = R::Carry;
    struct Case {
        int flag;
        const char *slot1, *slot2, *id;
        C outcome;
    };
    const Case cases[] = {
        {1, "-1", "-1", "s001", C::Carry1},        {1, "s001", "-1", "s002", C::Carry2},
        {1, "-1", "s002", "s003", C::Carry1},      {1, "s001", "s002", "s003", C::BothFull},
        {1, "s001", "s002", "s001", C::Withdraw1}, {1, "s001", "s002", "s002", C::Withdraw2},
        {1, "-1", "s002", "s002", C::Withdraw2},   {-1, "-1", "-1", "s003", C::Nothing},
        {0, "-1", "-1", "s003", C::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::carry(c.flag, c.slot1, c.slot2, c.id), c.outcome)
            << c.slot1 << " " << c.slot2 << " + " << c.id << " (flag " << c.flag << ")";
}

// Level 20 is the cap, where Upgrade drops out. Equip takes the focus whenever it is offered,
// otherwise the single button left does. An equipped weapon at the cap has no button left and so
// ends up like a locked one: no focus, and the panel reported as unchanged.
TEST(LoadoutWeaponPanel, ButtonsAndFocusFromTheWeaponsState) {
    using B = R::WeaponButton;
    struct Case {
        const char* what;
        int flag;
        bool equipped;
        int level;
        bool noFocus, unchanged;
        std::vector<B> buttons;
        std::optional<B> focus;
    };
    const Case cases[] = {
        {"forgeable", 0, false, 1, false, false, {B::Forge}, B::Forge},
        {"owned, not equipped", 1, false, 3, false, false, {B::Upgrade, B::Equip}, B::Equip},
        {"equipped", 1, true, 3, false, false, {B::Upgrade}, B::Upgrade},
        {"owned at the cap", 1, false, 20, false, false, {B::Equip}, B::Equip},
        {"equipped at the cap", 1, true, 20, true, true, {}, std::nullopt},
        {"locked", -1, false, 1, true, true, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The two rules are run as a chain, so a row fails if either the flags or the group built
        // from them is wrong.
        const R::WeaponGroup g = R::weaponGroup(R::weaponFlags(c.flag, c.equipped, c.level));
        EXPECT_EQ(g.noFocus, c.noFocus) << c.what;
        EXPECT_EQ(g.unchanged, c.unchanged) << c.what;
        EXPECT_EQ(g.buttons, c.buttons) << c.what;
        EXPECT_EQ(g.focus, c.focus) << c.what;
    }
}

// Breaks go between characters, never after the last, so a one-character name stays free of them.
// Splitting follows UTF-8 lengths: each Chinese character here takes three bytes, "a" takes one.
TEST(LoadoutVerticalName, OneCodePointALine) {
    EXPECT_EQ(R::verticalName("龙卷风"), "龙\n卷\n风");
    EXPECT_EQ(R::verticalName("a龙"), "a\n龙");
    EXPECT_EQ(R::verticalName("龙"), "龙");
    EXPECT_EQ(R::verticalName(""), "");
    // A cut-off character stays one piece, never split into bytes.
    EXPECT_EQ(R::verticalName(std::string("龙\xE5\x8D")), "龙\n\xE5\x8D");
}

// The arguments are charges, coins first and jade second, not raw prices. With nothing to pay the
// report still names a currency, coins at price 0.
TEST(LoadoutPayment, CoinsWhenNoJadeIsCharged) {
    EXPECT_EQ(R::payment(12750, 0).currency, "金币");
    EXPECT_EQ(R::payment(12750, 0).price, 12750);
    EXPECT_EQ(R::payment(0, 2).currency, "玉璧");
    EXPECT_EQ(R::payment(0, 2).price, 2);
    EXPECT_EQ(R::payment(0, 0).currency, "金币");
    // The name is prefix, id, underscore and level, joined without any other separator.
    EXPECT_EQ(R::itemName("/升级兵士", "s001", 2), "/升级兵士s001_2");
}

}  // namespace
