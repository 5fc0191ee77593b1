/*
 * Plays the full game through GameHarness, from the start screen into the soldier, weapon and
 * skill screens, using held or pressed keys. Each test prepares a save, calls enter() to reach its
 * screen, sends keys with steps in between, and then reads the store, the save object or the
 * screen itself. Steps matter: a key is held or pressed over at least one step before its result
 * is checked. The last test changes screens faster than they can settle, to show that only the
 * final one still reacts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/scene/loadout/ItemInfoPanel.h"
#include "game/scene/skillScene/SkillScene.h"
#include "game/scene/soldierScene/SoldierScene.h"
#include "game/scene/weaponScene/EquipmentScene.h"
#include "game/scene/weaponScene/InfoPanel.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;
using gametest::gatesUpTo;

// The whole game from start-up, with a prepared save, into a loadout screen.
class LoadoutRoad : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running at all when the packs have not been
    // generated.
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
    // A name other than the first two opens the weapon screen, so a misspelt name fails at the
    // second wait. The 60 steps at the end let the entry finish before keys are sent.
    static void enter(GameHarness& game, const std::string& name) {
        ASSERT_TRUE(game.runUntilScreen("StartScene", 900));
        GameContext& ctx = *game.context();
        if (name == "SoldierScene")
            ctx.enterSoldierScene(true);
        else if (name == "SkillScene")
            ctx.enterSkillScene(true);
        else
            ctx.enterEquipmentScene(true);
        ASSERT_TRUE(game.runUntilScreen(name, 120));
        game.step(60);
    }
    // Throws when another screen is on top, since a reference cannot stand for "none"; gtest
    // reports the exception as a failure. The reference is good only while that screen lives, so
    // fetch it again after a screen change.
    template <class T>
    static T& screen(GameHarness& game) {
        T* s = game.topScene() ? game.topScene()->get<T>() : nullptr;
        if (!s) throw std::logic_error("the screen is not on top");
        return *s;
    }
    static std::string caption(KeyboardButton* b) { return b && b->getLabel() ? b->getLabel()->text() : ""; }
};

TEST_F(LoadoutRoad, TheSoldierTutorialCarriesTheFirstSoldierAndLeadsHome) {
    GameHarness game(GameHarness::Setup()
                         .withSave({{"curTutStep", 9}, {"gateList", gatesUpTo(1)}, {"curMap", 1}})
                         .withPictures());
    enter(game, "SoldierScene");
    game.screenshot("soldier-tutorial-1");
    // The first Enter moves the overlay on, the second carries s001 and stores step 10, and the
    // third, further down, leads home.
    game.hold("Enter", 2);
    game.step(10);
    game.hold("Enter", 2);
    game.step(10);
    game.screenshot("soldier-tutorial-3");
    SoldierScene& s = screen<SoldierScene>(game);
    EXPECT_EQ(game.store().get("soldier1ID"), "s001");
    EXPECT_EQ(game.store().get("curTutStep"), 10);
    EXPECT_EQ(caption(s.infoPanel->selectBtn), "收兵");
    game.hold("Enter", 2);
    ASSERT_TRUE(game.runUntilScreen("HomeScene", 120));
    EXPECT_EQ(game.save().get_soldier1ID(), "s001");
}

TEST_F(LoadoutRoad, AWeaponIsForgedEquippedAndWornByTheContext) {
    GameHarness game(GameHarness::Setup()
                         .withSave({{"curTutStep", 13}, {"goldIngot", 10}, {"heroLevel", 4}})
                         .withPictures());
    enter(game, "EquipmentScene");
    game.screenshot("weapon-entry");
    // Taken after the entry, so that only flushes caused by the keys are counted.
    const int before = game.store().flushes;
    for (const char* k : {"Right", "Right", "Up", "Enter"}) {
        game.hold(k, 2);
        game.step(5);
    }
    // Forging is one flush and takes all ten ingots; equipping w004 below is the second.
    EXPECT_EQ(game.store().flushes, before + 1);
    EXPECT_EQ(game.store().get("goldIngot"), 0);
    for (const char* k : {"Up", "Enter"}) {
        game.hold(k, 2);
        game.step(5);
    }
    EXPECT_EQ(game.store().get("equipment1ID"), "w004");
    EXPECT_EQ(game.store().flushes, before + 2);
    game.step(90);
    game.screenshot("weapon-equipped");
}

TEST_F(LoadoutRoad, TheSkillScreenShowsItsRow) {
    GameHarness game(
        GameHarness::Setup().withSave({{"curTutStep", 13}, {"heroLevel", 5}, {"coin", 5000}}).withPictures());
    enter(game, "SkillScene");
    // One Enter raises e004 to level 2 and the other puts it into slot 1, so both results are
    // checked together at the end.
    for (const char* k : {"Up", "Left", "Enter", "Right", "Enter"}) {
        game.hold(k, 2);
        game.step(5);
    }
    game.step(20);
    game.screenshot("skill-upgraded");
    EXPECT_EQ(game.store().get("skill1ID"), "e004");
    EXPECT_EQ(game.save().skillLevel["e004"], 2);
}

// Fast browsing, upgrades and screen changes in the middle of effects,
// slides and fades: nothing of a left screen fires afterwards.
TEST_F(LoadoutRoad, LeavingDuringEffectsAndFadesLeavesNothingFiring) {
    GameHarness game(GameHarness::Setup().withSave(
        {{"curTutStep", 13}, {"heroLevel", 20}, {"gateList", gatesUpTo(19)}, {"curMap", 19}, {"coin", 1000000}, {"goldIngot", 1000}}));
    enter(game, "SoldierScene");
    GameContext& ctx = *game.context();
    for (int round = 0; round < 3; ++round) {
        for (const char* k : {"Right", "Right", "Left", "Up", "Left", "Enter", "Enter", "Right", "Enter"}) {
            // One step per key with no pause after the release, so each key arrives while the
            // effects of the one before may still be running.
            game.press(k);
            game.step();
            game.release(k);
        }
        ctx.enterSkillScene(true);
        game.step(3);
        for (const char* k : {"Right", "Up", "Left", "Enter", "Down", "Right"}) {
            game.press(k);
            game.step();
            game.release(k);
        }
        ctx.enterEquipmentScene(true);
        game.step(2);
        for (const char* k : {"Right", "Up", "Enter", "Left"}) {
            game.press(k);
            game.step();
            game.release(k);
        }
        // Entered without the fade, only a few steps after the weapon screen was asked for with
        // one, so the two kinds of change overlap.
        ctx.enterSoldierScene(false);
        game.step(1);
    }
    // Long enough for timers or fades left over from the three rounds to show themselves before
    // the checks.
    game.step(240);
    EXPECT_EQ(game.topScreen(), "SoldierScene");
    // The one screen left listens; its row still browses.
    const int flushes = game.store().flushes;
    game.hold("Right", 2);
    game.step(5);
    EXPECT_EQ(game.store().flushes, flushes);
    // One press moves the row by exactly one, from s001 to s002; browsing writes nothing, hence
    // the unchanged flush count.
    EXPECT_EQ(screen<SoldierScene>(game).infoPanel->_id, "s002");
}

}  // namespace
