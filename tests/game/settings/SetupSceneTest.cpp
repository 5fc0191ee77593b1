/*
 * Drives the settings screen by key, by pointer and by presses on the tutorial mask, and checks
 * what reaches the save. The Settings fixture seeds the store with a known name and portrait, so a
 * test can tell a kept roll from an untouched save. The naming tests run the same screen at
 * tutorial step 8, where tutSetupStep climbs from 1 to 3 and the next confirmation goes home and
 * stores step 9. Values meant for the first visit go into the store before open(), because the
 * first open() also starts the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/render/TextSprite.h"
#include "engine/services/Audio.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/settingScene/SetupScene.h"
#include "tests/support/MenuWorld.h"
#include "tests/support/ParamName.h"

namespace {

class Settings : public menuworld::MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        // A skip raised in the base SetUp() only returns from that function, so it is checked
        // again here before the store is touched.
        if (IsSkipped()) return;
        store.set("roleName", "旧名");
        store.set("userPortraitId", 3);
    }
    // The first call starts the run; a later one enters the screen again over the same context and
    // save, which the next-visit and same-seed tests rely on. A failed ASSERT leaves only this
    // function, so the calling test carries on.
    void open() {
        if (!ctx) {
            start();
            ctx->screenMakers["SetupScene"] = [](GameContext& c) { return std::make_unique<SetupScene>(c); };
        }
        ASSERT_TRUE(ctx->enterSetupScene(false));
        driver.step();
    }
    SetupScene& setup() { return *screen<SetupScene>(); }
    SaveData& save() { return *ctx->saveData; }
    KeyboardButton* focusedIn(const std::shared_ptr<KeyboardButtonGroup>& g) { return g->get_currentButton(); }
    // Needs a roll first: lastId is -1 until the dice has been used.
    std::string drawnName() { return ctx->getRoleName(setup().lastId, setup().firstId); }
    // Whether the name is one family name followed by one given name of the lists.
    bool fromTheLists(const std::string& name) {
        // rfind from position 0 can match only at the start, so it is a prefix test. The loop goes
        // on when the rest is no given name, because one family name may begin another.
        for (const std::string& last : ctx->lastNameArray)
            if (name.rfind(last, 0) == 0 &&
                std::count(ctx->firstNameArray.begin(), ctx->firstNameArray.end(), name.substr(last.size())))
                return true;
        return false;
    }
};

TEST_F(Settings, WalkFromTheOkGroupAndBack) {
    open();
    SetupScene& s = setup();
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), s.kbg4);
    EXPECT_EQ(focusedIn(s.kbg4), s.tutConfirmBtnPool);
    key("Right");
    EXPECT_EQ(focusedIn(s.kbg4), s.cancelBtn);
    const std::vector<std::pair<std::shared_ptr<KeyboardButtonGroup>, KeyboardButton*>> upwards = {
        {s.kbg3, s.soundBtn}, {s.kbg2, s.diceBtnPool}, {s.kbg1, s.coinPanel->backBtn}};
    for (const auto& [group, button] : upwards) {
        key("Up");
        EXPECT_TRUE(group->isActive());
        EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), group);
        EXPECT_EQ(focusedIn(group), button);
    }
    // No group lies above kbg1 or below kbg4, so this extra Up and the extra Down at the end must
    // leave the walk where it is.
    key("Up");
    EXPECT_TRUE(s.kbg1->isActive());
    for (int i = 0; i < 3; ++i) key("Down");
    EXPECT_TRUE(s.kbg4->isActive());
    EXPECT_FALSE(s.kbg1->isActive() || s.kbg2->isActive() || s.kbg3->isActive());
    // Cancel had the focus when the walk left this group, so coming back starts on OK again
    // instead of restoring the last button.
    EXPECT_EQ(focusedIn(s.kbg4), s.tutConfirmBtnPool);
    key("Down");
    EXPECT_TRUE(s.kbg4->isActive());
}

// Keys from the OK group: "roll" goes up to the dice, presses it and comes back.
struct StoreCase {
    const char* name;
    std::vector<std::string> keys;
    bool stored;  // the last roll is kept
};

// MenuWorld already brings the gtest base class, so the parameter is added through
// WithParamInterface and not TestWithParam.
class SettingsStore : public Settings, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(SettingsStore, KeepsOnlyWhatOkConfirms) {
    open();
    std::string lastName;
    int lastPortrait = 0;
    for (const std::string& k : GetParam().keys) {
        if (k == "roll") {
            // Two Ups pass the sound switch and reach the dice; the two Downs below return to OK,
            // so an Enter that follows confirms.
            key("Up");
            key("Up");
            key("Enter");
            // Copied now because the settings screen has given way to the home screen when the
            // store is compared. After two rolls the second one counts.
            lastName = drawnName();
            lastPortrait = setup().userIconId;
            EXPECT_EQ(setup().nameText->text(), lastName);
            key("Down");
            key("Down");
        } else if (k == "Back") {
            engine::App::instance().keyboard().backPressed();
            engine::App::instance().keyboard().backReleased();
            driver.step();
        } else {
            key(k);
        }
    }
    EXPECT_TRUE(stepUntilTop("HomeScene", 100));
    if (GetParam().stored) {
        EXPECT_EQ(save().get_roleName(), lastName);
        EXPECT_EQ(stored("roleName"), lastName);
        EXPECT_EQ(stored("userPortraitId"), lastPortrait);
    } else {
        EXPECT_EQ(stored("roleName"), "旧名");
        EXPECT_EQ(stored("userPortraitId"), 3);
    }
}

// OkWithoutRoll confirms and still expects the seeded name, since nothing was drawn. The other two
// false rows do roll, then leave by Cancel or Back.
INSTANTIATE_TEST_SUITE_P(Walks, SettingsStore,
                         ::testing::Values(StoreCase{"OkWithoutRoll", {"Enter"}, false},
                                           StoreCase{"TwoRollsThenOk", {"roll", "roll", "Enter"}, true},
                                           StoreCase{"RollThenCancel", {"roll", "Right", "Enter"}, false},
                                           StoreCase{"RollThenBack", {"roll", "Back"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, RollsStayInRange) {
    open();
    key("Up");
    key("Up");
    // The focus stays on the dice, so each Enter is a fresh roll. Both 1 and 29 are valid
    // portraits.
    for (int i = 0; i < 200; ++i) {
        key("Enter");
        ASSERT_GE(setup().userIconId, 1);
        ASSERT_LE(setup().userIconId, 29);
        ASSERT_TRUE(fromTheLists(drawnName())) << drawnName();
    }
}

TEST_F(Settings, SoundSwitchIsStoredAndShownNextVisit) {
    open();
    EXPECT_EQ(setup().soundFace->info->name, "setup/soundOpen");
    key("Up");
    key("Enter");
    EXPECT_EQ(stored("soundOpen"), false);
    EXPECT_EQ(engine::Audio::instance().volume(), 0);
    EXPECT_EQ(setup().soundFace->info->name, "setup/soundClose");
    // The second visit has to show soundClose from the stored switch, without another press.
    open();
    for (int i = 0; i < 30; ++i) driver.step();
    EXPECT_EQ(setup().soundFace->info->name, "setup/soundClose");
    key("Up");
    key("Enter");
    EXPECT_EQ(stored("soundOpen"), true);
    EXPECT_EQ(engine::Audio::instance().volume(), 1);
    EXPECT_EQ(setup().soundFace->info->name, "setup/soundOpen");
}

class NamingTutorial : public Settings {
protected:
    // The naming step with the app's random source at the seed; answers the stored name.
    std::string run(std::uint64_t seed) {
        // A started run is put back to step 8 through the controller, since the previous call left
        // it at 9. Before the start, the store is the place to set it.
        if (ctx) ctx->_tsc->gotoToStepN(8);
        else store.set("curTutStep", 8);
        // The first call starts the run after this point and the second does not, so a draw from
        // this source during the start would shift only the first name.
        engine::App::instance().random().reseed(seed);
        open();
        SetupScene* s = &setup();
        // Holding the group keeps it readable after the screen has gone; s must not be used once
        // the home screen is up.
        const std::shared_ptr<KeyboardButtonGroup> dice = s->kbg2;
        EXPECT_EQ(s->tutSetupStep, 1);
        // No group listens: Up goes nowhere.
        key("Up");
        EXPECT_EQ(s->tutSetupStep, 1);
        key("Enter");
        EXPECT_EQ(s->tutSetupStep, 2);
        // By key the second Enter both rolls and moves on, whereas a mask press at this sub-step
        // moves on without a roll.
        key("Enter");
        EXPECT_EQ(s->tutSetupStep, 3);
        const std::string rolled = drawnName();
        const int portrait = s->userIconId;
        EXPECT_NE(portrait, -1);
        key("Enter");
        EXPECT_TRUE(stepUntilTop("HomeScene", 100));
        EXPECT_EQ(stored("curTutStep"), 9);
        EXPECT_EQ(stored("roleName"), rolled);
        EXPECT_EQ(stored("userPortraitId"), portrait);
        EXPECT_GE(portrait, 1);
        EXPECT_LE(portrait, 29);
        EXPECT_TRUE(fromTheLists(rolled)) << rolled;
        // The dice group was live without being the focus holder: it must not hear the next screen's keys.
        EXPECT_FALSE(dice->isActive());
        return rolled;
    }
};

TEST_F(NamingTutorial, ThreeEntersNameThePlayerAndGoHome) {
    const std::string first = run(7);
    const std::string again = run(7);
    EXPECT_EQ(first, again);
}

// Going home stops the dice only once the home screen is shown: one that
// cannot be built leaves the settings as they were, the dice still live.
TEST_F(NamingTutorial, AHomeScreenThatCannotBeBuiltLeavesTheDiceLive) {
    store.set("curTutStep", 8);
    open();
    key("Enter");
    key("Enter");
    const std::shared_ptr<KeyboardButtonGroup> dice = setup().kbg2;
    ASSERT_TRUE(dice->isActive());
    ctx->screenMakers["HomeScene"] = [](GameContext&) -> std::unique_ptr<engine::Component> {
        throw std::runtime_error("no picture \"menu2/home/bg\"");
    };
    // At sub-step 3 this asks for the home screen. The exception has to be caught on the way, as
    // one that reached the test would fail it.
    key("Enter");
    driver.step(30);
    EXPECT_EQ(topName(), "SetupScene");
    EXPECT_TRUE(dice->isActive());
}

// A press on the mask runs the same sub-steps, and does not roll the dice.
TEST_F(NamingTutorial, MaskPressesLeadThrough) {
    store.set("curTutStep", 8);
    open();
    ctx->_tsc->pressMask();
    EXPECT_EQ(setup().tutSetupStep, 2);
    ctx->_tsc->pressMask();
    EXPECT_EQ(setup().tutSetupStep, 3);
    EXPECT_EQ(setup().lastId, -1);
    ctx->_tsc->pressMask();
    EXPECT_TRUE(stepUntilTop("HomeScene", 100));
    EXPECT_EQ(stored("curTutStep"), 9);
    // With nothing rolled the tutorial still advances to 9, and the seeded name stays.
    EXPECT_EQ(stored("roleName"), "旧名");
}

// The sound picture lies over its switch and lets the pointer through to it.
TEST_F(Settings, ThePointerPressesTheSoundSwitchThroughItsPicture) {
    open();
    tapAt(642, 303);
    EXPECT_EQ(stored("soundOpen"), false);
    EXPECT_EQ(setup().soundFace->info->name, "setup/soundClose");
    // This tap meets the soundClose picture, which must let the pointer through just as soundOpen
    // did.
    tapAt(642, 303);
    EXPECT_EQ(stored("soundOpen"), true);
    // The OK group keeps its own button for the remote.
    EXPECT_EQ(focusedIn(setup().kbg4), setup().tutConfirmBtnPool);
}

// The naming step by the pointer: the mask takes presses outside its clear
// rectangle and runs the sub-step; what shows through the rectangle takes its own.
struct NamingPress {
    const char* what;
    int enters;  // Enter presses before, to reach the sub-step
    double x, y;
    int subStep;  // afterwards (4: the name is stored and the game goes home)
    // Whether lastId has left -1 after the press; not looked at when subStep is 4.
    bool rolled;
};

class NamingByPointer : public Settings, public ::testing::WithParamInterface<NamingPress> {};

TEST_P(NamingByPointer, MovesOnWhereTheStepAllowsIt) {
    const NamingPress& c = GetParam();
    store.set("curTutStep", 8);
    open();
    for (int i = 0; i < c.enters; ++i) key("Enter");
    const bool rolledBefore = setup().lastId != -1;
    // Taken before the tap, because a tap that confirms also closes the screen.
    const std::string name = rolledBefore ? drawnName() : "旧名";
    tapAt(c.x, c.y);
    if (c.subStep == 4) {
        EXPECT_TRUE(stepUntilTop("HomeScene", 100));
        EXPECT_EQ(stored("curTutStep"), 9);
        EXPECT_EQ(stored("roleName"), name);
        return;
    }
    EXPECT_EQ(setup().tutSetupStep, c.subStep);
    EXPECT_EQ(setup().lastId != -1, c.rolled);
    // The stored step stays at 8 through the sub-steps and changes only on the way home.
    EXPECT_EQ(stored("curTutStep"), 8);
}

// In the fourth row one Enter leads to sub-step 2 and the tap lands on the dice: lastId leaves -1
// but tutSetupStep stays 2, unlike Enter, which would give 3.
INSTANTIATE_TEST_SUITE_P(
    Table, NamingByPointer,
    ::testing::Values(NamingPress{"sub-step 1: the mask moves on", 0, 100, 600, 2, false},
                      NamingPress{"sub-step 1: the clear rectangle takes nothing", 0, 600, 190, 1, false},
                      NamingPress{"sub-step 2: the mask moves on without a roll", 1, 100, 600, 3, false},
                      NamingPress{"sub-step 2: the dice shows through and rolls", 1, 742, 216, 2, true},
                      NamingPress{"sub-step 3: OK itself stores the roll", 2, 570, 478, 4, true},
                      NamingPress{"sub-step 3: the mask over Cancel does as Enter", 2, 715, 478, 4, true}),
    [](const auto& info) { return gametest::paramName(info.param.what); });

}  // namespace
