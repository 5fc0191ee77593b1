/*
 * Plays the skill screen through key presses on a prepared save and reads the outcome from the
 * panel, the focus groups, the store and the analytics events. Each test fills the store first and
 * then calls open(), which starts the game and notes the save count from which saves() is
 * measured. The skill row is the group kbg3 and the panel's buttons are kbg2; Up and Down move
 * between them, and the panel follows the skill focused in the row.
 */
#include <gtest/gtest.h>

#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/TextureImage.h"
#include "game/scene/loadout/CarriedPanel.h"
#include "game/scene/loadout/ItemButton.h"
#include "game/scene/skillScene/InfoPanel.h"
#include "game/scene/skillScene/SkillScene.h"
#include "game/vo/SkillVo.h"
#include "tests/game/loadout/LoadoutWorld.h"

namespace {

class Skills : public loadout::LoadoutWorld {
protected:
    // The cast trusts the test to have opened the skill screen: scene() throws if no loadout
    // screen is on top but doesn't tell the three kinds apart.
    SkillScene& skills() const { return static_cast<SkillScene&>(scene()); }
    skillScene::InfoPanel& panel() const { return *skills().panel(); }
    // Reads the saved id, not the loaded object; "-1" is an empty slot, and any k other than 1
    // means slot 2.
    std::string slot(int k) { return store.get(k == 1 ? "skill1ID" : "skill2ID").get<std::string>(); }
    // From the skill row: Right n times, then Up to the select button.
    void select(int rights) {
        // Expects the first skill to be focused and leaves it focused again, so calls can follow
        // one another with counts taken from the start of the row.
        for (int k = 0; k < rights; ++k) key("Right");
        key("Up");
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(focused(scene().kbg2), panel().selectBtn);
        key("Enter");
        key("Down");
        for (int k = 0; k < rights; ++k) key("Left");
    }
};

TEST_F(Skills, TheHeroLevelUnlocksTheRowAndNamesTheLevelOfTheRest) {
    // Hero level 5 satisfies three of the five skills. The other two need 8 and 13; they keep
    // their place in btnArray but stay out of the focus group.
    store.set("heroLevel", 5);
    open("SkillScene");
    SkillScene& s = skills();
    ASSERT_EQ(s.btnArray.size(), 5u);
    EXPECT_EQ(s.kbg3->size(), 3u);
    EXPECT_EQ(panel()._id, "e004");
    EXPECT_EQ(panel().nameTxt->text(), "龙\n卷\n风");
    // Four presses in a group of three stop at the last skill, e006. Wrapping round would have
    // ended on e005.
    for (int i = 0; i < 4; ++i) key("Right");
    EXPECT_EQ(panel()._id, "e006");
    EXPECT_DOUBLE_EQ(s.btnArray[2]->scaleX.get(), 1.1);
    EXPECT_DOUBLE_EQ(s.btnArray[0]->scaleX.get(), 1.0);
    for (int i : {3, 4}) {
        EXPECT_FALSE(s.btnArray[i]->btn->isEnabled());
        EXPECT_EQ(s.btnArray[i]->icon->info->name, "skillIcon/skillIcon" + std::to_string(i + 1) + "_2");
    }
    ASSERT_TRUE(s.btnArray[3]->unlockText && s.btnArray[4]->unlockText);
    EXPECT_EQ(s.btnArray[3]->unlockText->text(), "英雄8级解锁");
    EXPECT_EQ(s.btnArray[4]->unlockText->text(), "英雄13级解锁");
}

TEST_F(Skills, TheNextLevelAsksForTheHeroLevelAndChargesNothingWhenItFails) {
    store.set("coin", 1000);
    // e004 is at level 2 and its next level needs hero level 2. The requirement is checked before
    // payment, so the 1000 coins stay whole and neither a save nor an event follows.
    items("skillList", {{"e004", 2, -1}, {"e005", 1, -1}, {"e006", 1, -1}, {"e007", 1, -1}, {"e008", 1, -1}});
    open("SkillScene");
    key("Up");
    key("Left");
    ASSERT_EQ(focused(scene().kbg2), panel().upgradeBtn);
    key("Enter");
    EXPECT_TRUE(toastShows("需要英雄达到2级！"));
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(store.get("coin"), 1000);
    EXPECT_TRUE(events("itemBought").empty());
}

TEST_F(Skills, TheLastLevelPaidInJadeLandsTheFocusOnSelect) {
    store.set("heroLevel", 20);
    store.set("goldIngot", 10);
    // Level 19 is one short of the cap and costs all 10 jade, so this upgrade is both the last one
    // and an exact payment.
    items("skillList",
          {{"e004", 19, -1}, {"e005", 1, -1}, {"e006", 1, -1}, {"e007", 1, -1}, {"e008", 1, -1}});
    open("SkillScene");
    EXPECT_EQ(panel().coinIcon->info->name, "coin2Icon");
    EXPECT_EQ(panel().value5->text(), "10");
    const std::string before = panel().descLabel->text();
    key("Up");
    key("Left");
    key("Enter");
    EXPECT_EQ(store.get("skillList")[0][1], 20);
    EXPECT_EQ(store.get("goldIngot"), 0);
    // The new level and the payment go out in one save.
    EXPECT_EQ(saves(), 1);
    // At level 20 the upgrade button leaves the group, so the focus it held has to move.
    EXPECT_EQ(focused(scene().kbg2), panel().selectBtn);
    EXPECT_NE(panel().descLabel->text(), before);
    const auto bought = events("itemBought");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0]["item"], "升级技能e004_20");
    EXPECT_EQ(bought[0]["currency"], "玉璧");
    EXPECT_EQ(bought[0]["price"], 10);
    // Enter again reaches the select button, never a hidden upgrade.
    key("Enter");
    EXPECT_EQ(slot(1), "e004");
    EXPECT_EQ(store.get("goldIngot"), 0);
}

TEST_F(Skills, AThirdSkillIsRefusedAndWithdrawingSlotTwoLeavesSlotOne) {
    store.set("heroLevel", 5);
    open("SkillScene");
    select(0);
    select(1);
    EXPECT_EQ(slot(1), "e004");
    EXPECT_EQ(slot(2), "e005");
    EXPECT_EQ(skills().btnArray[1]->selectLabel->sprite()->visible, true);
    select(2);
    EXPECT_TRUE(toastShows("请先卸下其他技能！"));
    EXPECT_EQ(saves(), 2);
    // select(2) returned to the first skill, so one Right reaches e005, the skill in slot 2.
    key("Right");
    key("Up");
    EXPECT_EQ(caption(panel().selectBtn), "取消");
    key("Enter");
    EXPECT_EQ(slot(2), "-1");
    EXPECT_EQ(slot(1), "e004");
    EXPECT_FALSE(skills().btnArray[1]->selectLabel->sprite()->visible);
    // The loaded object is cleared along with the saved id.
    EXPECT_EQ(ctx->skill2Vo, nullptr);
}

TEST_F(Skills, ASlotButtonOnTheShownSkillTurnsItsWordBack) {
    store.set("skill2ID", "e004");
    open("SkillScene");
    EXPECT_EQ(caption(panel().selectBtn), "取消");
    EXPECT_EQ(panel().iconPanel->sIcon2->info->name, "skillIcon/skillIcon1");
    // Calls the slot button directly, without moving the focus there. Emptying the slot has to
    // update the caption, the slot's icon and the row's label as well as the save.
    panel().iconPanel->sBtn2->onEnter();
    EXPECT_EQ(caption(panel().selectBtn), "选择");
    EXPECT_EQ(panel().iconPanel->sIcon2->info->name, "skillIcon/skillIcon0");
    EXPECT_FALSE(skills().btnArray[0]->selectLabel->sprite()->visible);
    EXPECT_EQ(slot(2), "-1");
}

}  // namespace
