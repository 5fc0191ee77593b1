#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Pointer.h"
#include "engine/core/PointerArea.h"
#include "engine/core/Sprite.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/battle/ui/BattleResult.h"
#include "game/battle/ui/BattleUI.h"
#include "game/battle/ui/PauseUI.h"
#include "game/battle/ui/TalkUI.h"
#include "game/display/MyPatternSprite.h"
#include "game/gui/CDButton.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/SmallButton.h"
#include "game/movie/TextureImage.h"
#include "game/scene/Prompt.h"
#include "game/vo/SkillVo.h"
#include "tests/game/battle/BootedBattle.h"

namespace {

class BattlePlay : public ::testing::Test, public BootedBattle {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
    BattleUI& hud() const { return *scene->ui; }
    void step(int frames) { game->step(frames); }
    BattleResult* result() const {
        engine::Entity* e = scene->shellEntity->find("battleResult");
        return e && !e->disposed() ? e->get<BattleResult>() : nullptr;
    }
    // The result sequence has shown its dialog (4 s after the end).
    ::testing::AssertionResult waitForResult() {
        return game->runUntil([this] { return result() != nullptr; }, 400, "the result dialog");
    }
    int count(const std::string& name) const {
        const auto n = game->analyticsNames();
        return static_cast<int>(std::count(n.begin(), n.end(), name));
    }
    void killCounted(int n) {
        for (int i = 0; i < n; ++i) place("soldier", scene->outcome.param1, 1, -1, 1500 + i).spellHurt(1e9);
    }
    void tap(const std::string& key) { game->hold(key, 1); }
    // Into a gate's battle with no key pressed: its story waits.
    ::testing::AssertionResult enterStory(int gate) {
        scene = nullptr;
        game.reset();
        game = std::make_unique<Harness>(returning());
        if (auto r = game->runUntilScreen("StartScene", 900); !r) return r;
        game->context()->enterBattleScene(gate);
        if (auto r = game->runUntilScreen("GameScene", 900); !r) return r;
        scene = game->topScene()->get<GameScene>();
        return ::testing::AssertionSuccess();
    }
    // A stored gate list with the first n gates open (no stars).
    static nlohmann::json gatesOpen(int n) {
        std::vector<int> list(20, -1);
        for (int i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = 0;
        return list;
    }
};

// --- the key map in each state ---

enum class State { Running, Paused, WaitingForAHint, PauseWindow, ResultUp };

struct KeyCase {
    const char* name;
    State state;
    const char* key;
    int move;        // the hero's move flag after the press
    bool ultimate;   // the ultimate was cast (its rage reset pending)
};

class KeyMap : public BattlePlay, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMap, KeysActOnlyWhereTheStateLetsThem) {
    const KeyCase& c = GetParam();
    ASSERT_TRUE(enter(1));
    stopSpawning();
    step(140);  // past the banner: Back may open the pause window
    hud().qi.set(100);
    switch (c.state) {
        case State::Running:
            break;
        case State::Paused:
            scene->pauseGame(true);
            break;
        case State::WaitingForAHint:
            // A hint of the finished tutorial waits: no step asks for this key.
            scene->pauseGame(true);
            hud().bWaitKeyDown = true;
            break;
        case State::PauseWindow:
            ASSERT_TRUE(game->driver().app().keyboard().backPressed());
            game->driver().app().keyboard().backReleased();
            ASSERT_NE(hud().pauseUI(), nullptr);
            break;
        case State::ResultUp:
            scene->showResultDialog(true);
            ASSERT_TRUE(waitForResult());
            break;
    }
    game->press(c.key);
    step(1);
    EXPECT_EQ(hero()->moveFlag, c.move);
    EXPECT_EQ(hud().rageResetPending(), c.ultimate);
    game->release(c.key);
    step(1);
    EXPECT_EQ(hero()->moveFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyMap,
    ::testing::Values(KeyCase{"RightWalksRight", State::Running, "Right", 1, false},
                      KeyCase{"AWalksLeft", State::Running, "A", -1, false},
                      KeyCase{"EnterCastsTheUltimate", State::Running, "Enter", 0, true},
                      KeyCase{"UpCastsNoUltimate", State::Running, "Up", 0, false},
                      KeyCase{"PausedRightDoesNothing", State::Paused, "Right", 0, false},
                      KeyCase{"PausedEnterDoesNothing", State::Paused, "Enter", 0, false},
                      KeyCase{"AWaitRightDoesNothing", State::WaitingForAHint, "Right", 0, false},
                      KeyCase{"AWaitEnterDoesNothing", State::WaitingForAHint, "Enter", 0, false},
                      KeyCase{"PauseWindowLeftDoesNothing", State::PauseWindow, "Left", 0, false},
                      KeyCase{"PauseWindowEnterResumesWithoutCasting", State::PauseWindow, "Enter", 0, false},
                      KeyCase{"ResultRightDoesNothing", State::ResultUp, "Right", 0, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(BattlePlay, OneUltimatePerRageBarAndTheRageGoesAfterOnePointOneSeconds) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    hud().qi.set(100);
    EXPECT_TRUE(hud().skill3Btn->get_enable());
    tap("Enter");
    EXPECT_TRUE(hud().rageResetPending());
    // The cool-downs end at 1 s, the rage only at 1.1 s: Enter then casts nothing.
    game->driver().advanceMs(1040);
    EXPECT_TRUE(hud().skill3Btn->get_enable());
    tap("Enter");
    game->driver().advanceMs(100);
    EXPECT_DOUBLE_EQ(hud().qi.get(), 0);
    // A second cast would have set a second reset.
    EXPECT_FALSE(hud().rageResetPending());
    EXPECT_FALSE(hud().skill3Btn->get_enable());
}

// Two skill keys pressed in the same frame: the shared cool-down starts with
// the first cast, so the second finds its button covered. A carried skill's
// cast leaves the ultimate's button alone.
struct SameFrameCase {
    const char* name;
    const char* first;
    const char* second;
    int casts;
};

class SameFrameKeys : public BattlePlay, public ::testing::WithParamInterface<SameFrameCase> {};

TEST_P(SameFrameKeys, CastPastTheSharedCoolDownNever) {
    const SameFrameCase& c = GetParam();
    ASSERT_TRUE(enter(
        1, Harness::Setup().withSave({{"curTutStep", 13}, {"skill1ID", "e005"}, {"skill2ID", "e007"}})));
    stopSpawning();
    Hero& h = *hero();
    h.MP.set(h.maxMP);
    hud().qi.set(100);
    game->press(c.first);
    game->press(c.second);
    step(1);
    game->release(c.first);
    game->release(c.second);
    step(1);
    int casts = 0;
    for (const nlohmann::json& e : events("skill")) casts += e["caster"] == h.serial;
    EXPECT_EQ(casts, c.casts);
}

INSTANTIATE_TEST_SUITE_P(Rows, SameFrameKeys,
                         ::testing::Values(SameFrameCase{"UpThenDown", "Up", "Down", 1},
                                           SameFrameCase{"DownThenUp", "Down", "Up", 1},
                                           SameFrameCase{"EnterThenUp", "Enter", "Up", 1},
                                           SameFrameCase{"EnterThenDown", "Enter", "Down", 1},
                                           SameFrameCase{"UpThenEnter", "Up", "Enter", 2}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BattlePlay, ComboHitsAddRageAndAPauseOfMoreThanTheWindowRestartsTheCount) {
    ASSERT_TRUE(enter(1));
    for (int i = 0; i < 5; ++i) hud().refreshComboTimerAndAddCombo();
    EXPECT_EQ(hud().comboNum, 5);
    EXPECT_DOUBLE_EQ(hud().qi.get(), 11);
    step(95);  // more than 1.5 s
    EXPECT_EQ(hud().comboNum, 0);
    hud().refreshComboTimerAndAddCombo();
    EXPECT_EQ(hud().comboNum, 1);
    hud().refreshQiWhenGetHurtOneTime();
    EXPECT_DOUBLE_EQ(hud().qi.get(), 18);
}

TEST_F(BattlePlay, TheCountdownShowsTheLimitAtOnceAndStopsAtZero) {
    ASSERT_TRUE(enter(7));
    hud().setLimitTime(180);
    EXPECT_EQ(hud().countdownText(), "03:00");
    step(1);
    EXPECT_EQ(hud().countdownText(), "02:59");
    hud().setLimitTime(1);
    step(120);
    EXPECT_EQ(hud().countdownText(), "00:00");

    ASSERT_TRUE(enter(1));  // no limit
    EXPECT_EQ(hud().countdownText(), "∞");
    hud().setLimitTime(0);
    EXPECT_EQ(hud().countdownText(), "∞");
}

TEST_F(BattlePlay, TheHeroBarsFollowHisHpAndMp) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    EXPECT_DOUBLE_EQ(hud().hpBar()->width.get(), 175);
    hero()->HP.set(hero()->maxHP / 4);
    hero()->MP.set(hero()->maxMP / 2);
    EXPECT_DOUBLE_EQ(hud().hpBar()->width.get(), 175.0 / 4);
    EXPECT_DOUBLE_EQ(hud().mpBar()->width.get(), 155.0 / 2);
    hero()->HP.set(-50);
    EXPECT_DOUBLE_EQ(hud().hpBar()->width.get(), 0);
}

TEST_F(BattlePlay, TheMinimapReusesItsDotsForTheLivingUnits) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    step(1);
    const int before = hud().minimapDots();
    Soldier& a = place("soldier", "s004", 1, -1, 1500);
    place("soldier", "s004", 1, -1, 1600);
    step(1);
    EXPECT_EQ(hud().minimapDots(), before + 2);
    a.spellHurt(1e9);
    step(1);
    EXPECT_EQ(hud().minimapDots(), before + 1);
}

TEST_F(BattlePlay, TheBossPanelFollowsEachGeneralAndHidesAtItsDeath) {
    ASSERT_TRUE(enter(5));
    stopSpawning();
    Boss& first = place<Boss>("hero", "h002", 1, -1, 1500);
    hud().showBossInfo(first);
    step(30);
    EXPECT_TRUE(hud().bossPanel()->sprite()->visible);
    first.spellHurt(1e9);
    EXPECT_FALSE(hud().bossPanel()->sprite()->visible);
    Boss& second = place<Boss>("hero", "h002", 1, -1, 1700);
    hud().showBossInfo(second);
    EXPECT_TRUE(hud().bossPanel()->sprite()->visible);
}

// --- the pause window ---

TEST_F(BattlePlay, BackOpensThePauseWindowOnlyAfterTheBannerAndASecondBackResumes) {
    ASSERT_TRUE(enter(1));
    engine::Keyboard& keys = game->driver().app().keyboard();
    // The banner ends 2.2 s after it began.
    EXPECT_FALSE(scene->kaishidaAnimFinished);
    keys.backPressed();
    keys.backReleased();
    EXPECT_EQ(hud().pauseUI(), nullptr);
    ASSERT_TRUE(game->runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    keys.backPressed();
    keys.backReleased();
    ASSERT_NE(hud().pauseUI(), nullptr);
    EXPECT_TRUE(scene->paused);
    // Up at the top and Down at the bottom stay.
    tap("Up");
    EXPECT_EQ(hud().pauseUI()->selectedBtnIDForPause, 0);
    tap("Down");
    tap("Down");
    tap("Down");
    EXPECT_EQ(hud().pauseUI()->selectedBtnIDForPause, 2);
    keys.backPressed();
    keys.backReleased();
    EXPECT_EQ(hud().pauseUI(), nullptr);
    EXPECT_FALSE(scene->paused);
    EXPECT_FALSE(hud().bPause);
}

TEST_F(BattlePlay, BackDoesNothingInATutorialBattle) {
    ASSERT_TRUE(enter(1, Harness::Setup().withSave({{"curTutStep", 7}, {"curMap", 1}})));
    ASSERT_TRUE(game->runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    EXPECT_TRUE(game->driver().app().keyboard().backPressed());  // taken
    EXPECT_EQ(hud().pauseUI(), nullptr);
    EXPECT_FALSE(scene->paused);
}

struct RestartCase {
    const char* name;
    double stamina;
    bool restarts;
};

class PauseRestart : public BattlePlay, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(PauseRestart, CostsSixStaminaOrShowsTheToast) {
    const RestartCase& c = GetParam();
    ASSERT_TRUE(enter(2));
    ASSERT_TRUE(game->runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    game->save().power.set(c.stamina);
    const engine::Handle<engine::Entity> first = scene->owner()->handle();
    engine::Keyboard& keys = game->driver().app().keyboard();
    keys.backPressed();
    keys.backReleased();
    tap("Down");
    tap("Enter");
    if (!c.restarts) {
        EXPECT_DOUBLE_EQ(game->save().power.get(), c.stamina);
        EXPECT_NE(hud().pauseUI(), nullptr);
        EXPECT_TRUE(scene->paused);
        EXPECT_GT(Prompt::toastLayer()->childCount(), 0u);
        EXPECT_EQ(count("levelBegin"), 1);
        return;
    }
    EXPECT_DOUBLE_EQ(game->save().power.get(), c.stamina - 6);
    ASSERT_TRUE(game->runUntil(
        [&] {
            engine::Entity* top = game->topScene();
            return !first && top && top->get<GameScene>();
        },
        900, "the new battle"));
    EXPECT_EQ(count("levelBegin"), 2);
    EXPECT_EQ(count("levelFail"), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, PauseRestart,
                         ::testing::Values(RestartCase{"FullStamina", 80, true}, RestartCase{"JustEnough", 6, true},
                                           RestartCase{"FiveIsTooLittle", 5, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BattlePlay, LeavingFromThePauseWindowWithTimersPendingLeavesNothingFiring) {
    ASSERT_TRUE(enter(1));
    ASSERT_TRUE(game->runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    hud().qi.set(100);
    tap("Enter");  // the rage reset is pending for 1.1 s
    ASSERT_TRUE(hud().rageResetPending());
    engine::Keyboard& keys = game->driver().app().keyboard();
    keys.backPressed();
    keys.backReleased();
    tap("Down");
    tap("Down");
    tap("Enter");
    ASSERT_TRUE(game->runUntilScreen("HomeScene", 900));
    game->driver().advanceMs(3000);
    EXPECT_EQ(count("levelComplete") + count("levelFail"), 0);
}

// --- the result dialog ---

struct WinCase {
    const char* name;
    bool enterAtOnce;
};

class WinByKills : public BattlePlay, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinByKills, StoresRewardsStarsAndLevelAndLeadsHome) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    SaveData& save = game->save();
    const double coins = save.coin.get(), jade = save.goldIngot.get();
    killCounted(20);
    EXPECT_EQ(count("levelComplete"), 1);
    ASSERT_TRUE(waitForResult());
    BattleResult& dialog = *result();
    // Committed when shown, before any key.
    EXPECT_DOUBLE_EQ(save.coin.get(), coins + 150);
    EXPECT_DOUBLE_EQ(save.goldIngot.get(), jade + 2);
    EXPECT_EQ(save.get_curMap(), 1);
    EXPECT_EQ(save.get_gateList()[0], 1);
    EXPECT_TRUE(dialog.badgeShown("ui1/firstPass"));
    if (!GetParam().enterAtOnce) {
        ASSERT_TRUE(game->runUntil([&] { return dialog.canGetExit; }, 900, "the bar's end"));
    }
    tap("Enter");
    EXPECT_EQ(save.get_heroLevel(), 2);
    EXPECT_EQ(save.get_exp(), 80);
    ASSERT_TRUE(game->runUntilScreen("HomeScene", 900));
    game->driver().advanceMs(1000);
    EXPECT_EQ(save.get_heroLevel(), 2);
    EXPECT_EQ(save.get_exp(), 80);
    EXPECT_EQ(save.get_gateList()[1], 0);  // gate 2 opens
}

INSTANTIATE_TEST_SUITE_P(Rows, WinByKills,
                         ::testing::Values(WinCase{"WaitingForTheBar", false}, WinCase{"EnterAtOnce", true}),
                         [](const auto& i) { return std::string(i.param.name); });

struct ReviveCase {
    const char* name;
    int gate;
    int used;
    double coins;
    bool offered, costLine, revives;
    double coinsAfter;
};

class Revive : public BattlePlay, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(Revive, PricesAndLimits) {
    const ReviveCase& c = GetParam();
    ASSERT_TRUE(enter(c.gate));
    stopSpawning();
    scene->fuhuoTimes = c.used;
    game->save().coin.set(c.coins);
    hero()->hurt(1e9);
    ASSERT_TRUE(waitForResult());
    BattleResult& dialog = *result();
    EXPECT_EQ(dialog.reviveShown(), c.offered);
    EXPECT_EQ(dialog.costLineShown(), c.costLine);
    step(1);
    tap("Enter");
    EXPECT_DOUBLE_EQ(game->save().coin.get(), c.coinsAfter);
    if (!c.offered) {
        EXPECT_TRUE(game->runUntilScreen("HomeScene", 900));
        return;
    }
    if (!c.revives) {
        ASSERT_EQ(game->topScreen(), "GameScene");
        EXPECT_NE(result(), nullptr);
        EXPECT_GT(Prompt::toastLayer()->childCount(), 0u);
        return;
    }
    EXPECT_EQ(result(), nullptr);
    EXPECT_EQ(scene->fuhuoTimes, c.used + 1);
    EXPECT_FALSE(scene->paused);
    EXPECT_DOUBLE_EQ(hero()->HP.get(), hero()->maxHP);
    EXPECT_FALSE(scene->outcome.showResultDialogLock);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Revive,
    ::testing::Values(ReviveCase{"NinetyNineCoinsAreTooFew", 1, 0, 99, true, true, false, 99},
                      ReviveCase{"AHundredCoinsPayTheFirst", 1, 0, 100, true, true, true, 0},
                      ReviveCase{"TheSecondCostsFiveHundred", 1, 1, 600, true, true, true, 100},
                      ReviveCase{"TheThirdIsFree", 1, 2, 7, true, false, true, 7},
                      ReviveCase{"TheSixthLossOnlyGoesHome", 1, 5, 1000, false, false, false, 1000},
                      ReviveCase{"AProtectGateOnlyGoesHome", 4, 0, 1000, false, false, false, 1000}),
    [](const auto& i) { return std::string(i.param.name); });

// --- the story and the banner ---

TEST_F(BattlePlay, TwoLinesWithoutKeysMoveOnAtTenSecondsAndTheBattleRunsAtTwentyOnePointTwo) {
    ASSERT_TRUE(enterStory(3));
    TalkUI& talk = *scene->talkui;
    ASSERT_EQ(talk.textToSay.size(), 2u);
    EXPECT_TRUE(scene->paused);
    EXPECT_FALSE(scene->ui->owner()->sprite()->visible);
    game->driver().advanceMs(9900);
    EXPECT_EQ(talk.textToSayIter, 0);
    game->driver().advanceMs(200);
    EXPECT_EQ(talk.textToSayIter, 1);
    game->driver().advanceMs(10000);
    EXPECT_TRUE(talk.dialogueEnded());
    EXPECT_TRUE(scene->ui->owner()->sprite()->visible);
    EXPECT_TRUE(scene->paused);  // the banner holds the world
    game->driver().advanceMs(1250);
    EXPECT_FALSE(scene->paused);
    EXPECT_FALSE(scene->kaishidaAnimFinished);
    game->driver().advanceMs(1000);
    EXPECT_TRUE(scene->kaishidaAnimFinished);
}

TEST_F(BattlePlay, KeysEndTheStoryEarlyAndTheFirstTimersThenDoNothing) {
    ASSERT_TRUE(enterStory(3));
    TalkUI& talk = *scene->talkui;
    game->driver().advanceMs(1000);
    tap("Left");  // any key moves on
    EXPECT_EQ(talk.textToSayIter, 1);
    game->driver().advanceMs(1000);
    tap("S");
    EXPECT_TRUE(talk.dialogueEnded());
    tap("Enter");  // keys during the banner do nothing to it
    game->driver().advanceMs(2300);
    EXPECT_TRUE(scene->kaishidaAnimFinished);
    EXPECT_FALSE(scene->paused);
    // The 10 s and 20 s timers come and go without a trace.
    game->driver().advanceMs(17000);
    EXPECT_FALSE(scene->paused);
    EXPECT_EQ(talk.textToSayIter, 2);
}

TEST_F(BattlePlay, ASpeakerMissingFromTheSheetIsLoggedAndTheLineShowsWithoutHim) {
    ASSERT_TRUE(enter(1));
    engine::Entity& layer = scene->talkEntity->addChild("story");
    TalkUI& talk = layer.add<TalkUI>(*scene, std::vector<std::string>{"来将通名,1,me", "无名之辈,-1,h999"});
    tap("Enter");
    EXPECT_EQ(talk.textToSayIter, 1);
    EXPECT_TRUE(game->logged("h999"));
    EXPECT_FALSE(talk.imgyou->visible);
    EXPECT_FALSE(talk.imgme->visible);
    tap("Enter");
    EXPECT_TRUE(talk.dialogueEnded());
}

// --- the first-run road ---

TEST_F(BattlePlay, TheFirstRunRoadReachesTheHintAndRightMovesTheTutorialOn) {
    game.reset();
    game = std::make_unique<Harness>(Harness::Setup().withSeed(3));
    ASSERT_TRUE(game->runUntilScreen("GameScene", 3000));
    scene = game->topScene()->get<GameScene>();
    EXPECT_EQ(game->save().get_curTutStep(), 3);
    ASSERT_TRUE(game->runUntil([this] { return hud().bWaitKeyDown; }, 600, "the movement hint"));
    EXPECT_TRUE(scene->paused);
    // While the hint waits, only a direction key acts.
    tap("Enter");
    tap("Up");
    EXPECT_TRUE(scene->paused);
    EXPECT_FALSE(hud().rageResetPending());
    game->press("Right");
    step(1);
    EXPECT_EQ(game->save().get_curTutStep(), 4);
    EXPECT_FALSE(scene->paused);
    EXPECT_FALSE(hud().bWaitKeyDown);
    EXPECT_EQ(hero()->moveFlag, 1);
    game->release("Right");

    // The general's hint (his own hook) fills the rage and waits for Enter.
    TutorialStepsController& tsc = *game->context()->_tsc;
    tsc.gotoToNextStep();
    hud().makeFullQi();
    scene->pauseGame(true);
    EXPECT_EQ(tsc.getCurrentStepDesc(), "LVBU1");
    tap("Right");
    EXPECT_EQ(hero()->moveFlag, 0);
    tap("Enter");
    EXPECT_EQ(tsc.getCurrentStepDesc(), "LVBU2");
    EXPECT_TRUE(scene->paused);
    EXPECT_FALSE(hud().rageResetPending());
    tap("Enter");
    EXPECT_EQ(tsc.getCurrentStepDesc(), "YINGMING1");
    EXPECT_FALSE(scene->paused);
    EXPECT_TRUE(hud().rageResetPending());
}

TEST_F(BattlePlay, TheMovementHintDoesNotPauseABattleAlreadyLost) {
    game.reset();
    game = std::make_unique<Harness>(Harness::Setup().withSeed(3));
    ASSERT_TRUE(game->runUntilScreen("GameScene", 3000));
    scene = game->topScene()->get<GameScene>();
    hero()->hurt(1e9);
    game->driver().advanceMs(2000);
    EXPECT_FALSE(hud().bWaitKeyDown);
    EXPECT_EQ(game->context()->_tsc->fatherOfMaskEntity(), nullptr);
    ASSERT_TRUE(waitForResult());
}

TEST_F(BattlePlay, WinningGateOneBeforeTheTutorialGotThereEndsItsBattleSteps) {
    // Gate 2 open, or the title screen would take the tutorial back to its start.
    ASSERT_TRUE(enter(1, Harness::Setup().withSave({{"curTutStep", 4}, {"gateList", gatesOpen(2)}})));
    stopSpawning();
    killCounted(20);
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(game->save().get_curTutStep(), 8);
}

// --- the pointer on the HUD's on-screen buttons ---

using gametest::centreOf;

enum class HudButton { Left, Right, Ultimate, Skill1 };

struct PointerCase {
    const char* name;
    State state;
    HudButton button;
    bool releaseOff;  // the pointer is dragged off the button before it goes up
    int move;         // the hero's move flag while it is down
    bool ultimate;
    bool downSkin;    // the button shows its down skin while pressed
};

class HudPointer : public BattlePlay, public ::testing::WithParamInterface<PointerCase> {
protected:
    SmallButton* button(HudButton b) {
        switch (b) {
            case HudButton::Left: return hud().leftBtn;
            case HudButton::Right: return hud().rightBtn;
            case HudButton::Ultimate: return hud().skill3Btn;
            case HudButton::Skill1: return hud().skill1Btn;
        }
        return nullptr;
    }
    engine::App& app() { return game->driver().app(); }
};

TEST_P(HudPointer, ButtonsActAsTheirKeys) {
    const PointerCase& c = GetParam();
    ASSERT_TRUE(enter(1));
    stopSpawning();
    step(140);
    hud().qi.set(100);
    if (c.state == State::Paused) scene->pauseGame(true);
    if (c.state == State::PauseWindow) {
        hud().OnPauseButton();
        ASSERT_NE(hud().pauseUI(), nullptr);
    }
    SmallButton* b = button(c.button);
    const auto [x, y] = centreOf(*b->owner());
    app().platformPointer(engine::PointerInput::Press, x, y);
    step(1);
    EXPECT_EQ(hero()->moveFlag, c.move);
    EXPECT_EQ(hud().rageResetPending(), c.ultimate);
    EXPECT_EQ(b->texture == b->downSkin.get(), c.downSkin);
    if (c.releaseOff) app().platformPointer(engine::PointerInput::Move, 640, 300);
    app().platformPointer(engine::PointerInput::Release, c.releaseOff ? 640 : x, c.releaseOff ? 300 : y);
    step(1);
    EXPECT_EQ(hero()->moveFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HudPointer,
    ::testing::Values(PointerCase{"LeftWalksLeft", State::Running, HudButton::Left, false, -1, false, true},
                      PointerCase{"RightWalksRight", State::Running, HudButton::Right, false, 1, false, true},
                      PointerCase{"ReleasedOffTheButtonStillStops", State::Running, HudButton::Right, true, 1, false, true},
                      PointerCase{"TheUltimateCasts", State::Running, HudButton::Ultimate, false, 0, true, true},
                      PointerCase{"AnEmptySkillSlotCastsNothing", State::Running, HudButton::Skill1, false, 0, false, true},
                      PointerCase{"PausedRightDoesNothing", State::Paused, HudButton::Right, false, 0, false, true},
                      PointerCase{"UnderThePauseWindowNothingIsReached", State::PauseWindow, HudButton::Left, false, 0,
                                  false, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(BattlePlay, ThePauseButtonOpensTheWindowAfterTheBannerAndItsButtonsTakeThePointer) {
    ASSERT_TRUE(enter(1));
    engine::App& app = game->driver().app();
    auto press = [&](const engine::Entity& e) {
        const auto [x, y] = centreOf(e);
        app.platformPointer(engine::PointerInput::Press, x, y);
        app.platformPointer(engine::PointerInput::Release, x, y);
        step(1);
    };
    // During the banner the button does nothing: the banner would resume the battle under the window.
    press(*hud().pauseBtn->owner());
    EXPECT_EQ(hud().pauseUI(), nullptr);
    ASSERT_TRUE(game->runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    press(*hud().pauseBtn->owner());
    ASSERT_NE(hud().pauseUI(), nullptr);
    EXPECT_TRUE(scene->paused);
    // The window covers the pause button too.
    press(*hud().pauseBtn->owner());
    ASSERT_NE(hud().pauseUI(), nullptr);
    step(60);
    press(*hud().pauseUI()->fuhuoBtn->getSprite()->owner());
    EXPECT_EQ(hud().pauseUI(), nullptr);
    EXPECT_FALSE(scene->paused);
    EXPECT_FALSE(hud().bPause);
    // The home button of the window leads home.
    press(*hud().pauseBtn->owner());
    step(60);
    ASSERT_NE(hud().pauseUI(), nullptr);
    press(*hud().pauseUI()->fuhuoBtn2->getSprite()->owner());
    EXPECT_TRUE(game->runUntilScreen("HomeScene", 900));
}

TEST_F(BattlePlay, ThePauseButtonDoesNothingInATutorialBattle) {
    Harness::Setup setup = returning();
    setup.save["curTutStep"] = 4;
    ASSERT_TRUE(enter(1, setup));
    step(200);
    const auto [x, y] = centreOf(*hud().pauseBtn->owner());
    game->driver().app().platformPointer(engine::PointerInput::Press, x, y);
    game->driver().app().platformPointer(engine::PointerInput::Release, x, y);
    step(1);
    EXPECT_EQ(hud().pauseUI(), nullptr);
}

TEST_F(BattlePlay, APressOnTheBattleMovesTheStoryOn) {
    ASSERT_TRUE(enterStory(3));
    TalkUI& talk = *scene->talkui;
    engine::App& app = game->driver().app();
    app.platformPointer(engine::PointerInput::Press, 640, 300);
    app.platformPointer(engine::PointerInput::Release, 640, 300);
    EXPECT_EQ(talk.textToSayIter, 1);
    app.platformPointer(engine::PointerInput::Press, 100, 650);
    EXPECT_TRUE(talk.dialogueEnded());
    app.platformPointer(engine::PointerInput::Release, 100, 650);
}

TEST_F(BattlePlay, TheWinsHomeButtonLeadsHomeByThePointer) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    killCounted(20);
    ASSERT_TRUE(waitForResult());
    BattleResult& dialog = *result();
    step(5);
    const auto [x, y] = centreOf(*dialog.huichengBtn->getSprite()->owner());
    // The HUD beneath takes nothing while the dialog is up.
    EXPECT_EQ(engine::Pointer::hit(game->driver().root(), x, y)->owner(), dialog.huichengBtn->getSprite()->owner());
    game->driver().app().platformPointer(engine::PointerInput::Press, x, y);
    game->driver().app().platformPointer(engine::PointerInput::Release, x, y);
    EXPECT_EQ(game->save().get_heroLevel(), 2);
    EXPECT_TRUE(game->runUntilScreen("HomeScene", 900));
}

TEST_F(BattlePlay, TheMovementHintTakesTheMoveButtonThroughItsMaskAndNothingElse) {
    game.reset();
    game = std::make_unique<Harness>(Harness::Setup().withSeed(3));
    ASSERT_TRUE(game->runUntilScreen("GameScene", 3000));
    scene = game->topScene()->get<GameScene>();
    ASSERT_TRUE(game->runUntil([this] { return hud().bWaitKeyDown; }, 600, "the movement hint"));
    engine::App& app = game->driver().app();
    auto press = [&](float x, float y) {
        app.platformPointer(engine::PointerInput::Press, x, y);
        step(1);
    };
    auto release = [&](float x, float y) {
        app.platformPointer(engine::PointerInput::Release, x, y);
        step(1);
    };
    // The mask's dark part, and the skill button it covers, move nothing on.
    for (const auto& [x, y] : {std::pair<float, float>{640, 300}, centreOf(*hud().skill1Btn->owner()),
                               centreOf(*hud().pauseBtn->owner())}) {
        press(x, y);
        release(x, y);
        EXPECT_TRUE(scene->paused);
        EXPECT_EQ(game->save().get_curTutStep(), 3);
        EXPECT_EQ(hud().pauseUI(), nullptr);
    }
    // The → button shows through the clear rectangle.
    const auto [x, y] = centreOf(*hud().rightBtn->owner());
    press(x, y);
    EXPECT_EQ(game->save().get_curTutStep(), 4);
    EXPECT_FALSE(scene->paused);
    EXPECT_EQ(hero()->moveFlag, 1);
    release(x, y);
    EXPECT_EQ(hero()->moveFlag, 0);
}

}  // namespace

namespace {

// The loss dialog with and without the revive: every piece inside the
// frame's border (16 units and its line, on a 416 x 350 panel) and no two
// buttons over each other.
class LossLayout : public BattlePlay, public ::testing::WithParamInterface<int> {};

struct Box {
    double left, top, right, bottom;
};

Box boxOf(const engine::Sprite& s) {
    const double left = s.x.get() - s.anchorX.get() * s.scaleX.get();
    const double top = s.y.get() - s.anchorY.get() * s.scaleY.get();
    return {left, top, left + s.naturalWidth() * s.scaleX.get(), top + s.naturalHeight() * s.scaleY.get()};
}

}  // namespace

TEST_P(LossLayout, EveryPieceInsideTheFrameAndTheButtonsApart) {
    ASSERT_TRUE(enter(GetParam()));
    stopSpawning();
    game->save().coin.set(1000);
    hero()->hurt(1e9);
    ASSERT_TRUE(waitForResult());
    step(2);
    engine::Entity* panel = result()->owner()->find("panel");
    ASSERT_NE(panel, nullptr);
    constexpr double kInner = 20;
    std::vector<Box> buttons;
    for (engine::Entity* child : panel->children()) {
        // A tip's icon stands 28 from the frame's edge; its picture keeps a clear left strip.
        if (child->name == "tipIcon") continue;
        Box b{};
        if (const auto* button = child->get<KeyboardButton>(); button && button->getSprite()) {
            b = boxOf(*button->getSprite());  // its picture, placed where the button stands
        } else if (const engine::Sprite* s = child->sprite(); s && child->name != "dialogBG" && s->naturalWidth() > 0) {
            b = boxOf(*s);
        } else {
            continue;
        }
        SCOPED_TRACE(child->name);
        EXPECT_GE(b.left, -208 + kInner);
        EXPECT_LE(b.right, 208 - kInner);
        EXPECT_GE(b.top, -175 + kInner);
        EXPECT_LE(b.bottom, 175 - kInner);
        if (child->name == "fuhuoBtn" || child->name == "xiuzhengBtn") buttons.push_back(b);
    }
    ASSERT_EQ(buttons.size(), GetParam() == 2 ? 2u : 1u);
    if (buttons.size() == 2) {
        if (buttons[1].left < buttons[0].left) std::swap(buttons[0], buttons[1]);
        EXPECT_LT(buttons[0].right, buttons[1].left);
    }
}

// Gate 2 asks for a kill (the revive is offered), gate 4 for a protection.
INSTANTIATE_TEST_SUITE_P(Gates, LossLayout, ::testing::Values(2, 4));
