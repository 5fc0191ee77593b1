/*
 * Checks the battle UI's rules as plain functions, without a running battle: combo rage, countdown
 * text, keys during a tutorial wait, story lines, revive prices and the experience bar. Most tests
 * walk a table of inputs and expected results. The experience bar is run both step by step and in
 * one go, and both must end at the same level and experience. Its needs for each level, like the
 * revive limit, come from the game's own tables, so changing those tables can change the expected
 * rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/battle/ui/BattleResult.h"
#include "game/battle/ui/BattleUI.h"
#include "game/battle/ui/ExpBar.h"
#include "game/battle/ui/TalkUI.h"
#include "game/vo/ObjectVo.h"

namespace {

// --- combo rage ---

TEST(ComboRage, ShippedSettingsAddTwoUpToTenOverTwentyHits) {
    // The row matches 2 * 1.5^(n / 5) cut to a whole number: hit 4 gives 2.77 and so 2, hit 5
    // gives exactly 3, hit 20 gives 10.125 and so 10.
    const std::vector<int> expected = {2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10};
    std::vector<int> got;
    for (int n = 1; n <= 20; ++n) got.push_back(BattleUI::comboRageIncrement(n, 2, 1.5, 5));
    EXPECT_EQ(got, expected);
    // Twenty hits in a row add 95, just short of the 100 that fills the bar.
    EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), 95);
}

struct RageCase {
    const char* name;
    int n;
    double base, growth, step;
    int expected;
};

class ComboRageEdge : public ::testing::TestWithParam<RageCase> {};

// Whatever the settings, the result must lie between 0 and 100, as converting an infinite or NaN
// double to int is undefined.
TEST_P(ComboRageEdge, StaysAFiniteBoundedNumber) {
    const RageCase& c = GetParam();
    EXPECT_EQ(BattleUI::comboRageIncrement(c.n, c.base, c.growth, c.step), c.expected);
}

// With 300 hits the power is already beyond an int, and with 100000 it is infinite even as a
// double; both give 100. Three hits over a step of 0 are infinite too, while 0 over 0 is NaN and
// gives 0.
INSTANTIATE_TEST_SUITE_P(Rows, ComboRageEdge,
                         ::testing::Values(RageCase{"ALongComboFillsTheBarAtMost", 300, 2, 1.5, 5, 100},
                                           RageCase{"AHugeComboDoesNotOverflow", 100000, 2, 1.5, 5, 100},
                                           RageCase{"AZeroStepIsNotInfinity", 3, 2, 1.5, 0, 100},
                                           RageCase{"ZeroOverZeroAddsNothing", 0, 2, 1.5, 0, 0},
                                           RageCase{"ANegativeBaseAddsNothing", 1, -2, 1.5, 5, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- countdown text ---

TEST(TimeFormat, MinutesAndSecondsTwoDigitsEachTruncated) {
    // 179.99 shows 02:59 because seconds are cut, not rounded. Two digits are a minimum: 6000
    // seconds need three for the minutes.
    const std::pair<double, const char*> rows[] = {{180, "03:00"}, {179.99, "02:59"}, {59.9, "00:59"},
                                                   {0, "00:00"},   {6000, "100:00"}, {65, "01:05"}};
    for (auto [seconds, text] : rows) EXPECT_EQ(BattleUI::timeFormat(seconds), text) << seconds;
}

// --- which key acts while a tutorial step waits ---

TEST(TutorialWait, OnlyTheKeyTheStepWaitsForActs) {
    struct Row {
        const char* step;
        const char* key;
        bool acts;
    };
    // GAOJI takes direction keys, as arrows or letters, both LVBU steps take Enter, and END2 takes
    // neither of the keys tried here.
    for (const Row& r : {Row{"GAOJI", "Right", true}, Row{"GAOJI", "A", true}, Row{"GAOJI", "Enter", false},
                         Row{"GAOJI", "Up", false}, Row{"LVBU1", "Enter", true}, Row{"LVBU1", "Left", false},
                         Row{"LVBU2", "Enter", true}, Row{"LVBU2", "S", false}, Row{"END2", "Enter", false},
                         Row{"END2", "Right", false}})
        EXPECT_EQ(BattleUI::keyActsWhileWaiting(r.step, r.key), r.acts) << r.step << " " << r.key;
}

// --- story lines ---

TEST(StoryLine, ThreeFieldsAtMostAndMissingOnesEmpty) {
    struct Row {
        const char *line, *text, *camp, *who;
    };
    // Only the ASCII comma parts the fields. The full-width comma in the first row belongs to the
    // text and must survive.
    for (const Row& r : {Row{"来者何人，,-1,h002", "来者何人，", "-1", "h002"}, Row{"说,1,me", "说", "1", "me"},
                         Row{"a,1,me,extra,more", "a", "1", "me"}, Row{"only", "only", "", ""}}) {
        const TalkUI::Line l = TalkUI::parseLine(r.line);
        EXPECT_EQ(l.text, r.text);
        EXPECT_EQ(l.camp, r.camp);
        EXPECT_EQ(l.who, r.who);
    }
}

// --- revive prices and limit ---

TEST(RevivePrice, TheFirstTwoPayTheirEntryAndAMissingEntryTheLastOne) {
    // Here used is the number of revives already taken in the battle, so 0 asks for the price of
    // the first.
    struct Row {
        std::vector<std::string> prices;
        int used;
        int cost;
    };
    // From the third revive on the cost is 0. With one price listed, the second revive falls back
    // to it; an empty list or an entry that is no number costs 0.
    const Row rows[] = {{{"100", "500"}, 0, 100}, {{"100", "500"}, 1, 500}, {{"100", "500"}, 2, 0},
                        {{"100", "500"}, 4, 0},   {{"100"}, 1, 100},        {{}, 0, 0},
                        {{"abc"}, 0, 0}};
    for (const Row& r : rows) EXPECT_EQ(BattleResult::reviveCost(r.prices, r.used), r.cost) << r.used;
}

TEST(ReviveOffer, KillGatesOnlyWhileRevivesAreLeft) {
    // The fifth revive, with 4 of 5 used, is still offered; a sixth is not.
    EXPECT_TRUE(BattleResult::offersRevive("kill", 0, 5));
    EXPECT_TRUE(BattleResult::offersRevive("kill", 4, 5));
    EXPECT_FALSE(BattleResult::offersRevive("kill", 5, 5));
    EXPECT_FALSE(BattleResult::offersRevive("protect", 0, 5));
    const auto ctx = GameContext::tablesOnly(std::string(SG_SOURCE_ROOT) + "/assets/common/cfg");
    EXPECT_EQ(BattleResult::reviveLimit(*ctx), 5);
}

// --- experience bar ---

struct ExpCase {
    const char* name;
    // The state before the battle and the experience it brings; the next line holds what the save
    // must end with.
    int level, exp, reward;
    int finalLevel, finalExp;
    // Whether at least one level was gained.
    bool badge;
};

class ExpBarRows : public ::testing::TestWithParam<ExpCase> {
protected:
    // The tables are loaded once for the whole suite, not for each row.
    static void SetUpTestSuite() { ctx_ = GameContext::tablesOnly(std::string(SG_SOURCE_ROOT) + "/assets/common/cfg"); }
    static void TearDownTestSuite() { ctx_.reset(); }
    // Captures nothing and reads the static context when called, so the bar may ask for a need
    // only while the suite is set up. A level missing from the tables gives NaN, which the bar
    // takes as no further level.
    static ExpBar::NeedOf heroNeed() {
        return [](int level) {
            std::shared_ptr<ObjectVo> vo = ctx_->getObjectData("hero", "h001", level);
            return vo ? vo->needExp : std::nan("");
        };
    }
    static std::unique_ptr<GameContext> ctx_;
};
std::unique_ptr<GameContext> ExpBarRows::ctx_;

TEST_P(ExpBarRows, FillsLevelsUpAndStopsWhereTheSaveSays) {
    const ExpCase& c = GetParam();
    ExpBar bar(c.level, c.exp, c.reward, heroNeed(), SaveData::kMaxHeroLevel);
    int steps = 0;
    while (!bar.canGetExit) {
        bar.step();
        ASSERT_LE(bar.drawnLength(), ExpBar::kWidth);
        // While it fills, the running number never passes the current level's need.
        const long running = std::stol(bar.text.substr(0, bar.text.find(' ')));
        // The finished bar is left out because the last level keeps experience beyond its need, as
        // in the row ending at 600200.
        if (!bar.canGetExit) {
            ASSERT_LE(running, static_cast<long>(bar.need())) << bar.text;
        }
        // Turns a bar that never finishes into a failed test instead of a hang.
        ASSERT_LT(++steps, 100000);
    }
    EXPECT_EQ(bar.level, c.finalLevel);
    EXPECT_EQ(bar.exp, c.finalExp);
    EXPECT_EQ(bar.levelUps > 0, c.badge);
    EXPECT_EQ(bar.text, std::to_string(c.finalExp) + " / " + std::to_string(static_cast<long>(bar.need())));

    // Finishing at once gives the same final values.
    ExpBar fast(c.level, c.exp, c.reward, heroNeed(), SaveData::kMaxHeroLevel);
    fast.finish();
    EXPECT_EQ(fast.level, c.finalLevel);
    EXPECT_EQ(fast.exp, c.finalExp);
}

// Level 1 needs 120 and level 2 needs 260, so 100 + 400 pays for both and leaves 120 at level 3.
// Level 20 is the last: experience piles up there and stops at the largest int.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExpBarRows,
    ::testing::Values(ExpCase{"FirstWinOfGateOne", 1, 0, 200, 2, 80, true},
                      ExpCase{"ExactlyTheNeedLevelsUp", 1, 20, 100, 2, 0, true},
                      ExpCase{"JustShortStays", 1, 0, 119, 1, 119, false},
                      ExpCase{"TwoLevelsAtOnce", 1, 100, 400, 3, 120, true},
                      ExpCase{"ASurplusFromAnEarlierBattleLevelsToo", 2, 300, 1, 3, 41, true},
                      ExpCase{"TheLastLevelKeepsItsExperience", 20, 249990, 200, 20, 250190, false},
                      ExpCase{"TheLastLevelFarPastItsNeed", 20, 600000, 200, 20, 600200, false},
                      ExpCase{"UpToTheLastLevelAndNoFurther", 19, 0, 500000, 20, 280000, true},
                      ExpCase{"TheLargestExperienceTakesARewardWithoutOverflow", 20, 2147483647, 200, 20, 2147483647,
                              false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ExpBarNeed, ANeedBelowOneOrNotANumberMeansNoFurtherLevel) {
    for (double need : {0.0, 0.5, -3.0, std::nan("")}) {
        // Level 3 is well below the limit of 20, so only the bad need can stop the climb. The
        // whole reward is kept as experience: 10 + 500 = 510.
        ExpBar bar(3, 10, 500, [need](int) { return need; }, 20);
        bar.finish();
        EXPECT_EQ(bar.level, 3) << need;
        EXPECT_EQ(bar.exp, 510) << need;
        EXPECT_LE(bar.drawnLength(), ExpBar::kWidth);
    }
}

}  // namespace
