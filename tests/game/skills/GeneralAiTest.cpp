/*
 * Checks a general's NewStateMachine by calling it directly: enemy range, movement when wounded,
 * the special skill and the committed advance. The fixture clears the field, then puts the hero at
 * x 200 and an enemy general at x 2000. Tests set positions, health and flags, call the machine,
 * and read back moveDirection, its counters or the general's curSkill.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/battle/ai/CoolDownTimer.h"
#include "game/battle/ai/NewStateMachine.h"
#include "tests/support/BattleWorld.h"

namespace {

// A general of gate 1 placed by hand, far from the gate's own fighting.
class GeneralAi : public gametest::BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        ASSERT_TRUE(enter(1));
        stopSpawning();
        // Nothing else on the field: only what a test places counts.
        for (auto& h : scene->ObjectArr)
            if (GameObject* u = h.get(); u && u != hero()) u->spellHurt(1e9);
        step(2);
        hero()->setXY(200, hero()->y.get());
        general = &place<Boss>("hero", "h005", 1, -1, 2000);
        general->bNormal = false;  // the soldier logic stays out of the way
    }
    NewStateMachine& ai() { return general->_stateMachine; }
    Boss* general = nullptr;
};

struct RangeCase {
    const char* name;
    double offset;  // the enemy's x minus the general's
    bool inRange;
};

class EnemyInRange : public GeneralAi, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(EnemyInRange, AheadWithin450OrAnywhereBehind) {
    // Ahead means toward smaller x: -449 puts the hero at x 1551, in range, and -450 puts him at
    // 1550, just out of it.
    hero()->setXY(general->x.get() + GetParam().offset, hero()->y.get());
    EXPECT_EQ(ai().enemyInRange(), GetParam().inRange);
}

INSTANTIATE_TEST_SUITE_P(Offsets, EnemyInRange,
                         ::testing::Values(RangeCase{"Ahead449", -449, true}, RangeCase{"Ahead450", -450, false},
                                           RangeCase{"Behind", 600, true}),
                         [](const auto& i) { return std::string(i.param.name); });

struct HideCase {
    const char* name;
    double hpShare;      // of maxHP
    double allyOffset;   // the ally's x minus the general's; 0: no ally
    bool risk, committed;
    int direction;       // moveDirection after one hiding pass
};

class Hiding : public GeneralAi, public ::testing::WithParamInterface<HideCase> {};

TEST_P(Hiding, FallsBackHoldsOrFollowsByItsFarthestAllyAhead) {
    const HideCase& c = GetParam();
    general->HP.set(general->maxHP * c.hpShare);
    if (c.allyOffset != 0) place("soldier", "s004", 1, -1, general->x.get() + c.allyOffset).bNormal = false;
    ai().riskForward = c.risk;
    ai().b3countDown = c.committed ? 100 : 0;
    // The health comparison sits in the test, so the full-health row never reaches
    // hideBehindOwnUnit and checks the direction the machine started with.
    if (general->HP.get() < general->maxHP * 6 / 7) ai().hideBehindOwnUnit();
    EXPECT_EQ(ai().moveDirection, c.direction);
}

// With the general at x 2000, an ally at 1960 is too near to hide behind, one at 1900 makes it
// stand, and one at 1800 draws it forward.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Hiding,
    ::testing::Values(HideCase{"FullHealthNeverHides", 1, 0, false, false, -1},
                      HideCase{"AtSixSeventhsNeither", 6.0 / 7, 0, false, false, -1},
                      HideCase{"WoundedAloneFallsBack", 0.5, 0, false, false, 1},
                      HideCase{"WoundedAllyCloseAheadFallsBack", 0.5, -40, false, false, 1},
                      HideCase{"WoundedAllyAheadHolds", 0.5, -100, false, false, 0},
                      HideCase{"WoundedAllyFarAheadFollows", 0.5, -200, false, false, -1},
                      HideCase{"RecklessNeitherFallsBackNorHolds", 0.5, 0, true, false, -1},
                      HideCase{"CommittedDoesNotHide", 0.5, 0, false, true, -1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(GeneralAi, AWoundedGeneralHoldingCastsItsSpecialSkillOnceInItsCoolDown) {
    general->HP.set(general->maxHP / 2);
    place("soldier", "s004", 1, -1, general->x.get() - 100).bNormal = false;
    hero()->setXY(general->x.get() - 300, hero()->y.get());
    general->setDirection(-1);
    // An ally 100 px ahead is the holding case, and holding with the hero ahead also starts the
    // special skill.
    ai().hideBehindOwnUnit();
    ASSERT_TRUE(general->curSkill.get());
    ASSERT_NE(ai().getCoolDownTimerByTag("dazhao"), nullptr);
    EXPECT_DOUBLE_EQ(ai().getCoolDownTimerByTag("dazhao")->counter, 8);
    // Facing away, or cooling down: nothing.
    general->curSkill.reset();
    // No frame has passed since the cast, so the cool-down is still running, and the emptied
    // curSkill would reveal a second cast.
    ai().dazhao();
    EXPECT_FALSE(general->curSkill.get());
}

TEST_F(GeneralAi, FacingAwayLeavesTheCoolDownAsItWas) {
    // The hero stands at x 200, so direction 1 turns the general's back to him. A refused cast
    // must not start the cool-down.
    general->setDirection(1);
    ai().dazhao();
    EXPECT_TRUE(ai().getCoolDownTimerByTag("dazhao")->ifCool());
    EXPECT_FALSE(general->curSkill.get());
}

TEST_F(GeneralAi, ADeadGeneralDecidesNothingAndTheOpponentIsNeverAnAlly) {
    Boss& ally = place<Boss>("hero", "h005", 1, -1, general->x.get() - 60);
    ally.bNormal = false;
    general->HP.set(general->maxHP / 2);
    ai().hideBehindOwnUnit();
    EXPECT_EQ(ai()._hero.get(), hero());
    // Taken before the death, so an equal count afterwards shows that update() did not tick.
    const int ticks = ai().countDownTicker;
    general->spellHurt(1e9);
    ai().update();
    EXPECT_EQ(ai().countDownTicker, ticks);
}

TEST_F(GeneralAi, BeyondTheMapItCommitsToAnAdvanceOf600Frames) {
    general->setXY(scene->mapWidth + 50, general->y.get());
    ai().update();
    EXPECT_EQ(ai().b3countDown, 600);
    EXPECT_EQ(ai().moveDirection, -1);
}

}  // namespace
