/*
 * Checks how the soldier and skill screens answer a pointer: taps on the carried panel's slot
 * buttons, taps while a dialog or a toast is up, and hovering. Each test writes its save into the
 * store before open(), because the screen is built from what the store holds at that moment. Input
 * then goes in through tapOn, tapAt or pointerMove, and the outcome is read back from the store,
 * the widgets and the focus groups. A slot that holds "-1" is empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameContext.h"
#include "game/movie/TextureImage.h"
#include "game/scene/Prompt.h"
#include "game/scene/loadout/CarriedPanel.h"
#include "game/scene/loadout/ItemButton.h"
#include "game/scene/loadout/ItemInfoPanel.h"
#include "tests/game/loadout/LoadoutWorld.h"
#include "tests/support/ParamName.h"

// The carried panel's slot buttons belong to no focus group: only a pointer
// empties a slot.

namespace {

struct SlotCase {
    const char* what;
    const char* screen;
    const char* slotKey;  // "soldier" or "skill"
    const char* first;
    const char* second;
    int pressed;          // slot 1 or 2
    const char* caption;  // the select button's word afterwards (the first item is shown)
};

class SlotPress : public loadout::LoadoutWorld, public ::testing::WithParamInterface<SlotCase> {
protected:
    // Rebuilds the store key from the case: "skill" with slot 2 reads "skill2ID".
    std::string slot(int k) {
        return store.get(std::string(GetParam().slotKey) + std::to_string(k) + "ID").get<std::string>();
    }
    ItemInfoPanel& panel() { return *scene().infoPanel; }
    bool marked(int item) {
        return scene().btnArray[static_cast<std::size_t>(item)]->selectLabel->sprite()->visible;
    }
};

TEST_P(SlotPress, EmptiesTheSlotStoresItAndClearsTheMark) {
    const SlotCase& c = GetParam();
    store.set("heroLevel", 5);
    store.set(std::string(c.slotKey) + "1ID", c.first);
    store.set(std::string(c.slotKey) + "2ID", c.second);
    open(c.screen);
    CarriedPanel& carried = *panel().iconPanel;
    // Both marks must show before the press, or a mark missing afterwards would prove nothing.
    ASSERT_TRUE(marked(0) && marked(1));
    tapOn(*(c.pressed == 1 ? carried.sBtn1 : carried.sBtn2)->getSprite()->owner());
    EXPECT_EQ(slot(1), c.pressed == 1 ? "-1" : c.first);
    EXPECT_EQ(slot(2), c.pressed == 2 ? "-1" : c.second);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(marked(0), c.pressed != 1);
    EXPECT_EQ(marked(1), c.pressed != 2);
    // The panel shows item 0 throughout, so emptying slot 1 turns the word from "收兵" to "带兵",
    // while emptying slot 2 leaves "收兵" standing.
    EXPECT_EQ(caption(panel().selectBtn), c.caption);
    // The remote goes on from the item group's own button.
    EXPECT_EQ(focused(scene().kbg3), scene().btnArray[0]->btn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlotPress,
    ::testing::Values(SlotCase{"soldier slot 1 held the shown soldier", "SoldierScene", "soldier", "s001",
                               "s002", 1, "带兵"},
                      SlotCase{"soldier slot 2", "SoldierScene", "soldier", "s001", "s002", 2, "收兵"},
                      SlotCase{"skill slot 1 held the shown skill", "SkillScene", "skill", "e004", "e005", 1,
                               "选择"},
                      SlotCase{"skill slot 2", "SkillScene", "skill", "e004", "e005", 2, "取消"}),
    [](const auto& info) { return gametest::paramName(info.param.what); });

class LoadoutPointer : public loadout::LoadoutWorld {};

TEST_F(LoadoutPointer, TheSlotButtonsStandOverTheSlotsWhereThePlayerSeesThem) {
    store.set("soldier1ID", "s001");
    open("SoldierScene");
    CarriedPanel& carried = *scene().infoPanel->iconPanel;
    // The carried panel at (385 + 515, 159), the slots 110 and 210 below its top, in window pixels.
    const auto [x1, y1] = centreOf(*carried.sBtn1->getSprite()->owner());
    const auto [x2, y2] = centreOf(*carried.sBtn2->getSprite()->owner());
    EXPECT_NEAR(y1, 159 + 110, 1);
    EXPECT_NEAR(y2, 159 + 210, 1);
    EXPECT_NEAR(x1, x2, 0.01);
    EXPECT_GT(x1, 900);
    EXPECT_LT(x1, 1067);
    // A fixed window point instead of the button's own centre: 269 is 159 + 110, slot 1's height,
    // and 985 lies between the bounds 900 and 1067. A button that moved away from its picture
    // would be missed here.
    tapAt(985, 269);
    EXPECT_EQ(store.get("soldier1ID"), "-1");
}

TEST_F(LoadoutPointer, APressUnderAnOpenDialogReachesNothingBeneath) {
    store.set("soldier1ID", "s001");
    open("SoldierScene");
    int oks = 0;
    Prompt::popupPanel("?", [&oks] { ++oks; });
    driver.step(40);
    CarriedPanel& carried = *scene().infoPanel->iconPanel;
    // The same button is tapped again after the dialog has closed and then does empty the slot, so
    // this first tap fails because of the dialog and not because it misses.
    tapOn(*carried.sBtn1->getSprite()->owner());
    EXPECT_EQ(store.get("soldier1ID"), "s001");
    EXPECT_TRUE(Prompt::isPanelOpen);
    // The dialog's own OK takes the pointer.
    tapOn(*Prompt::get_okBtn()->getSprite()->owner());
    EXPECT_FALSE(Prompt::isPanelOpen);
    EXPECT_EQ(oks, 1);
    tapOn(*carried.sBtn1->getSprite()->owner());
    EXPECT_EQ(store.get("soldier1ID"), "-1");
}

TEST_F(LoadoutPointer, AToastLetsThePointerThrough) {
    store.set("soldier1ID", "s001");
    open("SoldierScene");
    Prompt::popup("体力不足！");
    driver.step(20);
    tapOn(*scene().infoPanel->iconPanel->sBtn1->getSprite()->owner());
    EXPECT_EQ(store.get("soldier1ID"), "-1");
}

TEST_F(LoadoutPointer, HoveringFocusesAButtonInLooksOnlyAndTheRemoteGoesOnFromTheGroup) {
    open("SoldierScene");
    KeyboardButton* upgrade = scene().infoPanel->upgradeBtn;
    // Read before the pointer arrives, as the measure for both the enlarged and the restored size.
    const double rest = upgrade->getSprite()->scaleX.get();
    letterbox();
    const auto [x, y] = centreOf(*upgrade->getSprite()->owner());
    driver.pointerMove(x, y);
    driver.step(30);
    EXPECT_GT(upgrade->getSprite()->scaleX.get(), rest);
    // The hover enlarges the upgrade button, yet the item group keeps its current button, so the
    // next key starts from there.
    EXPECT_EQ(focused(scene().kbg3), scene().btnArray[0]->btn);
    driver.pointerMove(10, 700);
    driver.step(30);
    EXPECT_NEAR(upgrade->getSprite()->scaleX.get(), rest, 0.01);
    // Up from the soldiers lands on the panel group's own lead button.
    key("Up");
    // Had the hover moved the real focus, Up would land on the upgrade button instead.
    EXPECT_EQ(focused(scene().kbg2), scene().infoPanel->selectBtn);
}

}  // namespace
