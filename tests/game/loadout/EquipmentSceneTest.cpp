/*
 * Checks the weapon screen: which weapons can be focused, what forging, upgrading and equipping
 * cost and store, and where the focus goes when a button disappears. Each test prepares the store,
 * calls open("EquipmentScene") and then moves between the three groups with Up and Down: the top
 * bar (kbg1), the panel's buttons (kbg2) and the weapon row (kbg3). Saves and analytics events are
 * counted to show that one press pays once.
 */
#include <gtest/gtest.h>

#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/weaponScene/EquipmentScene.h"
#include "game/scene/weaponScene/InfoPanel.h"
#include "game/scene/weaponScene/WeaponBtn.h"
#include "game/vo/WeaponVo.h"
#include "tests/game/loadout/LoadoutWorld.h"

namespace {

class Weapons : public loadout::LoadoutWorld {
protected:
    // The cast is unchecked, so the weapon screen must be the one opened.
    EquipmentScene& weapons() const { return static_cast<EquipmentScene&>(scene()); }
    weaponScene::InfoPanel& panel() const { return *weapons().panel(); }
    // The third value of an entry: -1 is locked, 0 can be forged and 1 is owned. The second value
    // is the level.
    nlohmann::json flagOf(int i) { return store.get("equipmentList")[i][2]; }
};

TEST_F(Weapons, AFreshSaveShowsTheEquippedWeaponAndStoresTheNewlyForgeableOnce) {
    // Level 10 meets the highest of the hero levels the weapons ask for, so none stays locked.
    store.set("heroLevel", 10);
    open("EquipmentScene");
    EquipmentScene& s = weapons();
    EXPECT_EQ(panel()._id, "w001");
    EXPECT_TRUE(s.btnArray[0]->selectLabel->sprite()->visible);
    // w002 to w005 became forgeable on this visit: one save for all of them.
    EXPECT_EQ(flushesAtOpen - flushesBeforeOpen, 1);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(flagOf(i), 0) << i;
    EXPECT_EQ(s.kbg3->size(), 5u);
    // The equipped weapon offers no equip button, which leaves upgrade alone.
    EXPECT_EQ(s.kbg2->size(), 1u);
    key("Up");
    EXPECT_EQ(focused(s.kbg2), panel().upgradeBtn);
}

TEST_F(Weapons, ALockedWeaponNamesItsHeroLevel) {
    open("EquipmentScene");
    EquipmentScene& s = weapons();
    // w004 can be forged from the start, so it shows a lock but no level text.
    EXPECT_EQ(flagOf(3), 0);
    EXPECT_EQ(flagOf(1), -1);
    ASSERT_TRUE(s.btnArray[1]->unlockText && s.btnArray[2]->unlockText && s.btnArray[4]->unlockText);
    EXPECT_EQ(s.btnArray[1]->unlockText->text(), "英雄4级解锁");
    EXPECT_EQ(s.btnArray[2]->unlockText->text(), "英雄10级解锁");
    EXPECT_EQ(s.btnArray[4]->unlockText->text(), "英雄4级解锁");
    EXPECT_EQ(s.btnArray[3]->unlockText, nullptr);
    EXPECT_TRUE(s.btnArray[3]->lockLabel->sprite()->visible);
    // Locked weapons are not part of the row: only w001 and w004 can take the focus.
    EXPECT_EQ(s.kbg3->size(), 2u);
}

TEST_F(Weapons, AForgeShortOfJadeOffersTheShopAndChangesNothing) {
    // One below the price of 10.
    store.set("goldIngot", 9);
    open("EquipmentScene");
    // One press goes from w001 to w004, because the locked w002 and w003 are skipped.
    key("Right");
    ASSERT_EQ(panel()._id, "w004");
    EXPECT_EQ(panel().coinIcon->info->name, "coin2Icon");
    EXPECT_EQ(panel().value5->text(), "10");
    key("Up");
    ASSERT_EQ(focused(weapons().kbg2), panel().unlockBtn);
    key("Enter");
    EXPECT_TRUE(dialogShows("玉璧不足，要去商店购买吗？"));
    EXPECT_EQ(saves(), 0);
    // OK leads to the shop.
    key("Enter");
    // The screen that was left has to be collected before the top one is read.
    engine::collectGarbage();
    EXPECT_EQ(topName(), "ShopScene");
}

TEST_F(Weapons, AForgePaysOnceSavesOnceAndEquippingMovesTheMark) {
    // Exactly the price, so the forge must succeed and leave 0.
    store.set("goldIngot", 10);
    open("EquipmentScene");
    EquipmentScene& s = weapons();
    key("Right");
    key("Up");
    key("Enter");
    // Payment and new flag go into the same save, so the store never holds one without the other.
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(flagOf(3), 1);
    EXPECT_EQ(store.get("goldIngot"), 0);
    EXPECT_FALSE(s.btnArray[3]->lockLabel->sprite()->visible);
    // The forge button is gone after use, so the focus returns to the row.
    EXPECT_TRUE(s.kbg3->isActive());
    EXPECT_EQ(focused(s.kbg3), s.btnArray[3]->btn);
    const auto bought = events("itemBought");
    ASSERT_EQ(bought.size(), 1u);
    // The number after the id is the level reached, here 1; an upgrade to level 20 reports
    // w001_20.
    EXPECT_EQ(bought[0]["item"], "武器铸造w004_1");
    EXPECT_EQ(bought[0]["type"], "铸造");
    EXPECT_EQ(bought[0]["currency"], "玉璧");
    EXPECT_EQ(events("currencySpent")[0]["reason"], "武器铸造");
    // The panel now offers upgrade and equip, equip focused.
    key("Up");
    EXPECT_EQ(s.kbg2->size(), 2u);
    EXPECT_EQ(focused(s.kbg2), panel().selectBtn);
    key("Enter");
    EXPECT_EQ(store.get("equipment1ID"), "w004");
    EXPECT_EQ(ctx->weaponVo->id, "w004");
    EXPECT_EQ(saves(), 2);
    EXPECT_TRUE(s.btnArray[3]->selectLabel->sprite()->visible);
    EXPECT_FALSE(s.btnArray[0]->selectLabel->sprite()->visible);
    // An equipped weapon cannot be equipped again, so the button is hidden and the next visit to
    // the panel finds upgrade alone.
    EXPECT_FALSE(panel().selectBtn->getSprite()->visible);
    EXPECT_TRUE(s.kbg3->isActive());
    key("Up");
    EXPECT_EQ(s.kbg2->size(), 1u);
    EXPECT_EQ(focused(s.kbg2), panel().upgradeBtn);
}

TEST_F(Weapons, TheLastUpgradeOfTheEquippedWeaponHandsTheFocusBackToTheRow) {
    // Exactly the price of the step from level 19 to 20, so the coins end at 0.
    store.set("coin", 1150);
    items("equipmentList",
          {{"w001", 19, 1}, {"w002", 1, -1}, {"w003", 1, -1}, {"w004", 1, -1}, {"w005", 1, -1}});
    open("EquipmentScene");
    EquipmentScene& s = weapons();
    key("Up");
    key("Enter");
    EXPECT_EQ(store.get("equipmentList")[0][1], 20);
    EXPECT_EQ(store.get("coin"), 0);
    // With no upgrade left and the weapon already equipped, the panel has no button to focus. The
    // focus must move to the row or the keys would act on nothing.
    EXPECT_TRUE(s.noFocus);
    EXPECT_TRUE(s.kbg3->isActive());
    EXPECT_FALSE(s.kbg2->isActive());
    EXPECT_EQ(panel().upgradeCostTxt->info->name, "upgradeEndTxt");
    // A press of the hidden upgrade button pays nothing more.
    s.upgradeItem();
    // Still the one save of the real upgrade.
    EXPECT_EQ(saves(), 1);
    // Up skips the empty panel to the top bar, Down comes straight back.
    key("Up");
    EXPECT_TRUE(s.kbg1->isActive());
    EXPECT_EQ(focused(s.kbg1), s.coinPanel->backBtn);
    key("Down");
    EXPECT_TRUE(s.kbg3->isActive());
    EXPECT_EQ(events("itemBought")[0]["item"], "武器升级w001_20");
}

TEST_F(Weapons, TheLastUpgradeOfAnotherWeaponHandsTheFocusToEquip) {
    // The weapon row's jade price stands under every level row of w004.
    store.set("coin", 100000);
    // Enough jade for the weapon's own price, so a second payment in the wrong currency would not
    // be stopped by a lack of jade.
    store.set("goldIngot", 10);
    store.set("heroLevel", 20);
    // w004 is owned at level 19 but not equipped, so the panel offers both upgrade and equip.
    items("equipmentList",
          {{"w001", 1, 1}, {"w002", 1, -1}, {"w003", 1, -1}, {"w004", 19, 1}, {"w005", 1, -1}});
    open("EquipmentScene");
    EquipmentScene& s = weapons();
    // At hero level 20 no weapon is locked, so all three presses are needed to go from index 0 to
    // 3.
    for (int i = 0; i < 3; ++i) key("Right");
    ASSERT_EQ(panel()._id, "w004");
    key("Up");
    ASSERT_EQ(focused(s.kbg2), panel().selectBtn);
    key("Left");
    ASSERT_EQ(focused(s.kbg2), panel().upgradeBtn);
    key("Enter");
    EXPECT_EQ(store.get("equipmentList")[3][1], 20);
    // The upgrade button has left the group, and the focus lands on the one that remains.
    EXPECT_EQ(focused(s.kbg2), panel().selectBtn);
    EXPECT_EQ(s.kbg2->size(), 1u);
    // Enter again equips; the upgrade never pays twice.
    key("Enter");
    EXPECT_EQ(store.get("equipment1ID"), "w004");
    EXPECT_EQ(events("itemBought").size(), 1u);
}

TEST_F(Weapons, AnEquippedWeaponThatIsNotUsableLeavesTheFocusOnTheFirstUsable) {
    // w003 is equipped in the store but still locked at the starting hero level, so its button is
    // not in the row.
    store.set("equipment1ID", "w003");
    open("EquipmentScene");
    EquipmentScene& s = weapons();
    EXPECT_EQ(focused(s.kbg3), s.btnArray[0]->btn);
    EXPECT_EQ(panel()._id, "w001");
    EXPECT_TRUE(s.kbg3->isActive());
}

}  // namespace
