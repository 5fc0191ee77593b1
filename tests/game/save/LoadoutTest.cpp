/*
 * Checks that a save equips the loadout it is handed and leaves the context alone, and that a
 * loadout has only slots 1 and 2 for soldiers and skills. The save fills the loadout when it is
 * built and keeps it up to date through its setters. The slot tests call the loadout directly,
 * without a save.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/Loadout.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/WeaponVo.h"
#include "tests/game/save/SaveWorld.h"

namespace {

// A save over a loadout of its own: what it equips lands there, never in the
// context whose tables it reads.
TEST(SaveLoadout, TheSaveFillsTheLoadoutItIsGivenAndNoOther) {
    SaveWorld w;
    w.store.set("coin", 300);
    w.store.set("soldier1ID", "s001");
    w.store.set("skill1ID", "e004");
    Loadout carried;
    SaveData save(*w.ctx, carried, w.store, w.analytics, nullptr);

    ASSERT_TRUE(carried.heroVo && carried.skill3Vo && carried.weaponVo && carried.soldier1Vo && carried.skill1Vo);
    // The hero, weapon and third skill were not stored by this test, yet their places are filled
    // on loading.
    EXPECT_EQ(carried.heroVo->id, "h001");
    EXPECT_EQ(carried.skill3Vo->id, "e009");
    EXPECT_EQ(carried.weaponVo->id, "w001");
    EXPECT_EQ(carried.soldier1Vo->id, "s001");
    EXPECT_EQ(carried.skill1Vo->id, "e004");

    save.set_soldier2ID("s002");
    EXPECT_TRUE(save.upgradeSoldierLevel("s002", 300, 0));
    // An empty id takes the skill out of its slot.
    save.set_skill1ID(std::nullopt);
    save.set_heroLevel(3);
    ASSERT_TRUE(carried.soldier2Vo);
    // The upgrade comes after equipping, so the new level has to reach the item already in the
    // slot.
    EXPECT_EQ(carried.soldier2Vo->level, 2);
    EXPECT_FALSE(carried.skill1Vo);
    EXPECT_EQ(carried.heroVo->level, 3);

    const Loadout& context = *w.ctx;
    EXPECT_FALSE(context.heroVo || context.weaponVo || context.soldier1Vo || context.soldier2Vo ||
                 context.skill1Vo || context.skill2Vo || context.skill3Vo);
}

class LoadoutSlots : public ::testing::TestWithParam<int> {};

TEST_P(LoadoutSlots, OnlySlotsOneAndTwoExist) {
    Loadout loadout;
    const int slot = GetParam();
    // The item is null, which a valid slot accepts, so only the slot number can cause the throw.
    EXPECT_THROW(loadout.equipSoldier(slot, nullptr), std::out_of_range);
    EXPECT_THROW(loadout.equipSkill(slot, nullptr), std::out_of_range);
    EXPECT_FALSE(loadout.soldier1Vo || loadout.soldier2Vo || loadout.skill1Vo || loadout.skill2Vo);
}

INSTANTIATE_TEST_SUITE_P(Outside, LoadoutSlots, ::testing::Values(0, 3, -1));

TEST(LoadoutSlots, EachSlotTakesItsOwnItem) {
    const auto tables = GameContext::tablesOnly(std::string(SG_SOURCE_ROOT) + "/assets/common/cfg");
    Loadout loadout;
    const auto second = tables->getObjectData("soldier", "s002");
    const auto first = tables->getSkillData("e004", 1);
    ASSERT_TRUE(second && first);
    // Fills soldier slot 2 and skill slot 1, so that mixed-up slots would show in the two left
    // empty.
    loadout.equipSoldier(2, second);
    loadout.equipSkill(1, first);
    EXPECT_EQ(loadout.soldier2Vo, second);
    EXPECT_FALSE(loadout.soldier1Vo);
    EXPECT_EQ(loadout.skill1Vo, first);
    EXPECT_FALSE(loadout.skill2Vo);
    // Null is how a slot is emptied.
    loadout.equipSoldier(2, nullptr);
    EXPECT_FALSE(loadout.soldier2Vo);
}

}  // namespace
