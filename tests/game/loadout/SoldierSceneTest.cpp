/*
 * Covers the soldier screen by keys and, for its tutorial, by pointer: unlocking, carrying,
 * upgrading, incomplete tables and the guided first visit. Three focus groups share the keys: kbg3
 * is the row of soldiers, kbg2 the panel with its lead and upgrade buttons, kbg1 the top bar. From
 * the row, Up reaches the lead button, Left from there the upgrade button, and Down returns to the
 * row. Tests prepare the store first, then open the screen, then press keys; saves() counts only
 * the flushes made after the opening.
 */
#include <gtest/gtest.h>

#include "game/GameContext.h"
#include "tests/support/GameHarness.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/loadout/CarriedPanel.h"
#include "game/scene/loadout/ItemButton.h"
#include "game/scene/soldierScene/InfoPanel.h"
#include "game/scene/soldierScene/SoldierScene.h"
#include "game/vo/ObjectVo.h"
#include "tests/game/loadout/LoadoutWorld.h"
#include "tests/support/ParamName.h"

namespace {

class Soldiers : public loadout::LoadoutWorld {
protected:
    // The cast is unchecked, so call this only after open("SoldierScene"); scene() merely makes
    // sure that some loadout screen is on top.
    SoldierScene& soldiers() const { return static_cast<SoldierScene&>(scene()); }
    soldierScene::InfoPanel& panel() const { return *soldiers().panel(); }
    std::string slot(int k) const { return stored(k == 1 ? "soldier1ID" : "soldier2ID").get<std::string>(); }
    // Browses the soldier at list position i (Right from the first) and goes up to the lead button.
    void toLeadButton(int i = 0) {
        // Locked soldiers are not in the group, so i must stay below the number of unlocked ones;
        // on a fresh save Right remains on s001.
        for (int k = 0; k < i; ++k) key("Right");
        key("Up");
        ASSERT_EQ(focused(scene().kbg2), panel().selectBtn);
    }
    nlohmann::json stored(const std::string& k) const { return const_cast<Soldiers*>(this)->store.get(k); }
};

TEST_F(Soldiers, AFreshSaveOffersTheFirstSoldierAndNamesTheGatesOfTheOthers) {
    open("SoldierScene");
    SoldierScene& s = soldiers();
    ASSERT_EQ(s.btnArray.size(), 3u);
    // All three soldiers get a button, but only the unlocked one joins the focus group.
    EXPECT_EQ(s.kbg3->size(), 1u);
    EXPECT_EQ(focused(s.kbg3), s.btnArray[0]->btn);
    EXPECT_EQ(panel()._id, "s001");
    EXPECT_FALSE(s.btnArray[1]->btn->isEnabled());
    ASSERT_TRUE(s.btnArray[1]->unlockText && s.btnArray[2]->unlockText);
    EXPECT_EQ(s.btnArray[1]->unlockText->text(), "通过第5关解锁");
    EXPECT_EQ(s.btnArray[2]->unlockText->text(), "通过第7关解锁");
    // The browsed soldier stands enlarged once the entry is over.
    EXPECT_DOUBLE_EQ(s.btnArray[0]->scaleX.get(), 1.1);
    EXPECT_DOUBLE_EQ(s.btnArray[1]->scaleX.get(), 1.0);
    key("Right");
    EXPECT_EQ(panel()._id, "s001");
    // Unlocked in memory only: nothing was saved by the visit.
    EXPECT_EQ(ctx->saveData->get_soldierList()[0].lockFlag, -1);
    // Compares the count from just before the screen was entered with the one after its entry,
    // which saves() would leave out.
    EXPECT_EQ(flushesAtOpen, flushesBeforeOpen);
}

TEST_F(Soldiers, TwoSlotsFillWithdrawAndRefuseAThird) {
    store.set("curMap", 7);
    // The others open after gates 5 and 7, so passing seven gates puts all three soldiers in the
    // row.
    store.set("gateList", gametest::gatesUpTo(7));
    open("SoldierScene");
    SoldierScene& s = soldiers();
    ASSERT_EQ(s.kbg3->size(), 3u);

    toLeadButton();
    key("Enter");
    EXPECT_EQ(slot(1), "s001");
    EXPECT_EQ(caption(panel().selectBtn), "收兵");
    EXPECT_TRUE(s.btnArray[0]->selectLabel->sprite()->visible);
    key("Down");
    key("Right");
    key("Up");
    key("Enter");
    EXPECT_EQ(slot(2), "s002");
    EXPECT_EQ(saves(), 2);

    key("Down");
    key("Right");
    key("Up");
    // s003 sits in no slot, so its button still offers to carry; the refusal comes only on Enter
    // and must not save.
    EXPECT_EQ(caption(panel().selectBtn), "带兵");
    key("Enter");
    EXPECT_TRUE(toastShows("请先卸下其他兵种！"));
    EXPECT_EQ(saves(), 2);
    EXPECT_EQ(slot(1), "s001");
    EXPECT_EQ(slot(2), "s002");

    // Withdrawing slot 1 leaves slot 2; the next carry fills slot 1.
    key("Down");
    key("Left");
    key("Left");
    key("Up");
    key("Enter");
    EXPECT_EQ(slot(1), "-1");
    EXPECT_FALSE(s.btnArray[0]->selectLabel->sprite()->visible);
    key("Down");
    key("Right");
    key("Right");
    key("Up");
    key("Enter");
    EXPECT_EQ(slot(1), "s003");
    EXPECT_EQ(slot(2), "s002");
    // Two carries, one withdrawal and one more carry make four; the refused attempt adds none.
    EXPECT_EQ(saves(), 4);
    // The context's own soldier object has to follow the slot, not just the stored id.
    EXPECT_EQ(ctx->soldier1Vo->id, "s003");
}

TEST_F(Soldiers, ASlotButtonEmptiesItsSlotAndAnEmptySlotStillSaves) {
    store.set("soldier1ID", "s001");
    open("SoldierScene");
    CarriedPanel& carried = *panel().iconPanel;
    EXPECT_EQ(caption(panel().selectBtn), "收兵");
    // The handler is called directly because no key can reach a slot button.
    carried.sBtn1->onEnter();
    EXPECT_EQ(slot(1), "-1");
    EXPECT_FALSE(soldiers().btnArray[0]->selectLabel->sprite()->visible);
    EXPECT_EQ(caption(panel().selectBtn), "带兵");
    // The empty slot passes on "-1", which names no button.
    carried.sBtn2->onEnter();
    // The press on the empty slot 2 counts as well: one save for each press.
    EXPECT_EQ(saves(), 2);
}

TEST_F(Soldiers, AnUpgradeWithExactlyThePricePaysItAllAndReports) {
    // The price of going from level 1 to 2, so this is the lowest balance that succeeds; the next
    // test tries 99.
    store.set("coin", 100);
    open("SoldierScene");
    toLeadButton();
    key("Left");
    ASSERT_EQ(focused(scene().kbg2), panel().upgradeBtn);
    key("Enter");
    // A stored entry is id, level, flag, so index 1 is the level.
    EXPECT_EQ(stored("soliderList")[0][1], 2);
    EXPECT_EQ(stored("coin"), 0);
    EXPECT_EQ(saves(), 1);
    // The panel shows the new level's price at once.
    EXPECT_EQ(panel().value5->text(), "150");
    EXPECT_EQ(panel().value1->text(), "2");
    EXPECT_TRUE(panel().effect->visible);
    const auto bought = events("itemBought");
    const auto spent = events("currencySpent");
    ASSERT_EQ(bought.size(), 1u);
    ASSERT_EQ(spent.size(), 1u);
    // The event names the level reached, not the one left, and the balance below is the one after
    // paying: 100 - 100 = 0.
    EXPECT_EQ(bought[0]["item"], "/升级兵士s001_2");
    EXPECT_EQ(bought[0]["type"], "升级");
    EXPECT_EQ(bought[0]["price"], 100);
    EXPECT_EQ(bought[0]["currency"], "金币");
    EXPECT_EQ(bought[0]["place"], "soldierScene");
    EXPECT_EQ(spent[0]["reason"], "升级兵士");
    EXPECT_EQ(spent[0]["balance"], 0);
    // The effect plays once and hides.
    driver.step(120);
    EXPECT_FALSE(panel().effect->visible);
}

TEST_F(Soldiers, OneCoinShortOpensTheShopDialogAndBackReturnsToTheLeadButton) {
    store.set("coin", 99);
    open("SoldierScene");
    toLeadButton();
    key("Left");
    key("Enter");
    EXPECT_TRUE(dialogShows("金币不足，要去商店购买吗？"));
    EXPECT_EQ(saves(), 0);
    key("Back");
    EXPECT_FALSE(Prompt::isPanelOpen);
    // The focus does not return to the upgrade button that opened the dialog, so another Enter
    // would not ask again.
    EXPECT_EQ(focused(scene().kbg2), panel().selectBtn);
    EXPECT_TRUE(scene().kbg2->isActive());
    EXPECT_EQ(stored("coin"), 99);
}

TEST_F(Soldiers, TheNextLevelsGateMustBePassed) {
    store.set("curMap", 7);
    store.set("gateList", gametest::gatesUpTo(7));
    store.set("coin", 100000);
    // s002 at level 10 needs gate 10 for its next level while only seven are passed. The coins are
    // plentiful, so that the gate is what stops the upgrade.
    items("soliderList", {{"s001", 1, -1}, {"s002", 10, -1}, {"s003", 1, -1}});
    open("SoldierScene");
    toLeadButton(1);
    key("Left");
    key("Enter");
    EXPECT_TRUE(toastShows("需要通过第10关！"));
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(stored("coin"), 100000);
}

TEST_F(Soldiers, ALevelWithoutItsRowShowsNoPriceAndUpgradesFree) {
    // The callback runs after start-up and before the screen is entered, so the context exists and
    // the screen is built from the shortened table.
    open("SoldierScene", [&] { tableWithout("soldierUpgrade", "id=\"s001\" name=\"我方枪兵\" lv=\"1\" "); });
    EXPECT_EQ(panel().coinIcon->info->name, "coin1Icon");
    EXPECT_EQ(panel().value5->text(), "0");
    toLeadButton();
    key("Left");
    key("Enter");
    // A missing price counts as 0, so the upgrade goes through without coins. Level 2 has its row
    // again, and the panel is back to 150.
    EXPECT_EQ(stored("soliderList")[0][1], 2);
    EXPECT_EQ(stored("coin"), 0);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(panel().value5->text(), "150");
}

TEST_F(Soldiers, TheLastUpgradeHandsTheFocusToTheLeadButton) {
    store.set("goldIngot", 10);
    // Level 19 is one below the last. The step to 20 takes all ten ingots, after which the upgrade
    // button is hidden and leaves the group.
    items("soliderList", {{"s001", 19, 1}, {"s002", 1, -1}, {"s003", 1, -1}});
    open("SoldierScene");
    EXPECT_EQ(panel().upgradeCostTxt->info->name, "upgradeCostTxt");
    toLeadButton();
    key("Left");
    key("Enter");
    EXPECT_EQ(stored("soliderList")[0][1], 20);
    EXPECT_EQ(stored("goldIngot"), 0);
    EXPECT_EQ(focused(scene().kbg2), panel().selectBtn);
    EXPECT_EQ(scene().kbg2->size(), 1u);
    EXPECT_FALSE(panel().upgradeBtn->getSprite()->visible);
    EXPECT_EQ(panel().upgradeCostTxt->info->name, "upgradeEndTxt");
    // A second Enter carries: the upgrade button is out of reach.
    key("Enter");
    EXPECT_EQ(saves(), 2);
    EXPECT_EQ(slot(1), "s001");
}

TEST_F(Soldiers, ARowWithoutAnUnlockRowOrATableRowStillOpensUsable) {
    open("SoldierScene", [&] {
        tableWithout("unlock", "id=\"s002\"");
        tableWithout("soldier", "id=\"s001\"");
    });
    SoldierScene& s = soldiers();
    // s001 cannot be shown: left out; s002 has no condition; s003 stays locked.
    ASSERT_EQ(s.btnArray.size(), 2u);
    EXPECT_EQ(s.btnArray[0]->id, "s002");
    EXPECT_EQ(s.kbg3->size(), 1u);
    EXPECT_EQ(focused(s.kbg3), s.btnArray[0]->btn);
    EXPECT_EQ(panel()._id, "s002");
    // The index is the place in the stored list, not in the row: s002 is button 0 here but still
    // entry 1.
    EXPECT_EQ(panel()._index, 1);
    EXPECT_TRUE(logged("\"s001\""));
    EXPECT_TRUE(logged("no row for \"s002\""));
}

TEST_F(Soldiers, AnEmptyRowGivesTheFocusToTheTopBar) {
    // The prefix matches the rows of s001, s002 and s003 alike, so no button can be built.
    open("SoldierScene", [&] { tableWithout("soldier", "id=\"s00"); });
    SoldierScene& s = soldiers();
    EXPECT_TRUE(s.btnArray.empty());
    EXPECT_TRUE(s.kbg1->isActive());
    EXPECT_EQ(focused(s.kbg1), s.coinPanel->backBtn);
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), s.kbg1);
    // With no soldier to go to, Down must leave the top bar active, or the remote would have no
    // focus.
    key("Down");
    EXPECT_TRUE(s.kbg1->isActive());
}

struct TutorialCase {
    const char* what;
    const char* carriedBefore;
};

class SoldierTutorial : public Soldiers, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(SoldierTutorial, TheSecondEnterCarriesTheFirstSoldierAndMovesTheStepOn) {
    store.set("curTutStep", 9);
    store.set("gateList", nlohmann::json::array({1,  0,  -1, -1, -1, -1, -1, -1, -1, -1,
                                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    store.set("curMap", 1);
    store.set("gateList", gametest::gatesUpTo(1));
    store.set("soldier1ID", GetParam().carriedBefore);
    open("SoldierScene");
    SoldierScene& s = soldiers();
    EXPECT_EQ(s.tutStep, 2);
    // The overlay holds the keys at this step: the row is inactive, and Up and Back change
    // nothing.
    EXPECT_FALSE(s.kbg3->isActive());
    ASSERT_NE(ctx->_tsc->maskEntity(), nullptr);
    key("Up");
    key("Back");
    EXPECT_EQ(s.tutStep, 2);
    key("Enter");
    EXPECT_EQ(s.tutStep, 3);
    EXPECT_EQ(focused(s.kbg2), panel().selectBtn);
    // At step 3 the lead button has the focus, and Down must not escape to the row.
    key("Down");
    EXPECT_TRUE(s.kbg2->isActive());
    key("Enter");
    EXPECT_EQ(s.tutStep, 4);
    // With s001 carried beforehand the lead button would normally withdraw it; in the tutorial the
    // same Enter has to leave it in slot 1.
    EXPECT_EQ(slot(1), "s001") << GetParam().what;
    EXPECT_EQ(stored("curTutStep"), 10);
    EXPECT_EQ(caption(panel().selectBtn), "收兵");
    EXPECT_TRUE(s.btnArray[0]->selectLabel->sprite()->visible);
    // The next screen's build takes the overlay off this one, keeping the mask.
    ctx->_tsc->removeAll();
    key("Enter");
    // Collects what the screen change discarded before the mask is pressed again, so that a
    // leftover link to the soldier screen would show up below.
    engine::collectGarbage();
    driver.step(30);
    EXPECT_EQ(topName(), "HomeScene");
    EXPECT_EQ(slot(1), "s001");
    // The next screen shows the mask again; a press on it reaches nothing
    // of the soldier screen.
    const int flushes = store.flushes;
    ctx->_tsc->showMask(top(), 0, 0, 10, 10);
    ctx->_tsc->pressMask();
    driver.step(30);
    EXPECT_EQ(store.flushes, flushes);
    EXPECT_EQ(topName(), "HomeScene");
}

// No name generator here, so the cases are numbered and the text appears only in the failure
// message for slot 1.
INSTANTIATE_TEST_SUITE_P(Saves, SoldierTutorial,
                         ::testing::Values(TutorialCase{"no soldier carried", "-1"},
                                           TutorialCase{"s001 already carried stays", "s001"}));

// The soldier step by the pointer: a press on the mask does the overlay step
// only; through the clear rectangle only the lead button at step 3 answers.
struct TutorialPress {
    const char* what;
    // The overlay starts at step 2 and each Enter moves it on by one: 0, 1 or 2 presses give step
    // 2, 3 or 4.
    int enters;  // Enter presses before
    double x, y;
    int tutStep;  // afterwards (5: the home screen follows)
    const char* slot1;
    int storedStep;
};

class SoldierTutorialByPointer : public Soldiers, public ::testing::WithParamInterface<TutorialPress> {};

TEST_P(SoldierTutorialByPointer, MovesOnWhereTheStepAllowsIt) {
    const TutorialPress& c = GetParam();
    store.set("curTutStep", 9);
    store.set("gateList", nlohmann::json::array({1,  0,  -1, -1, -1, -1, -1, -1, -1, -1,
                                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    store.set("curMap", 1);
    store.set("soldier1ID", "-1");
    open("SoldierScene");
    for (int i = 0; i < c.enters; ++i) key("Enter");
    const double coins = ctx->saveData->coin.get();
    tapAt(c.x, c.y);
    // Once the home screen is on top, soldiers() would throw, so this case waits for the screen's
    // name instead of reading the step.
    if (c.tutStep == 5) {
        EXPECT_TRUE(stepUntilTop("HomeScene", 100));
    } else {
        EXPECT_EQ(soldiers().tutStep, c.tutStep);
    }
    EXPECT_EQ(slot(1), c.slot1);
    EXPECT_EQ(stored("curTutStep"), c.storedStep);
    // Guards the rows that tap the buttons: an upgrade that slipped through would change the
    // coins.
    EXPECT_EQ(ctx->saveData->coin.get(), coins) << "nothing upgraded";
}

// At step 3 the pointer splits what Enter does in one go. The mask moves the overlay to 4 and
// stores step 10 but leaves the slot at "-1"; the lead button fills the slot but stays at step 3
// with 9 stored. In the last row two Enters have already carried s001, so the tap only leads home.
INSTANTIATE_TEST_SUITE_P(
    Table, SoldierTutorialByPointer,
    ::testing::Values(TutorialPress{"step 2: the mask moves on", 0, 100, 600, 3, "-1", 9},
                      TutorialPress{"step 2: the lead button does not answer yet", 0, 780, 378, 2, "-1", 9},
                      TutorialPress{"step 2: nor does the upgrade button", 0, 635, 378, 2, "-1", 9},
                      TutorialPress{"step 3: the mask does the overlay step only", 1, 100, 600, 4, "-1", 10},
                      TutorialPress{"step 3: the lead button carries", 1, 780, 378, 3, "s001", 9},
                      TutorialPress{"step 4: the mask leads home", 2, 100, 600, 5, "s001", 10}),
    [](const auto& info) { return gametest::paramName(info.param.what); });

}  // namespace
