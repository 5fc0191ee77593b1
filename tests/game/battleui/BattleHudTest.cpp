/*
 * Plays a gate's battle through its keys, its on-screen buttons and direct calls on the HUD, and
 * reads back what the hero, the HUD and the dialogs then show. The fixture puts the HUD helpers on
 * top of the battle world, and the parameterised suites add their rows to it. A test enters a gate
 * first, or shows it when the story itself is under test, because the story and then the banner
 * hold the world paused. The opening banner, the rage bar, the cool-downs and the pause state
 * decide together whether an input counts, so tests set these before they press anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Keyboard.h"
#include "engine/core/Sprite.h"
#include "game/SaveData.h"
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
#include "tests/game/battleui/HudPlay.h"
#include "tests/support/BattleWorld.h"

// The HUD, the pause window, the story and the result dialog over a gate's
// battle built without the title.
namespace {

class BattleHud : public HudPlay<gametest::BattleWorld> {};

// --- the key map in each state ---

struct KeyCase {
    const char* name;
    State state;
    const char* key;
    int move;        // the hero's move flag after the press
    bool ultimate;   // the ultimate was cast (its rage reset pending)
};

class KeyMap : public BattleHud, public ::testing::WithParamInterface<KeyCase> {};

// Brings the battle into one state, presses one key for a frame and looks for its two possible
// effects, walking and the ultimate. The rage is filled first, so a missing cast is due to the
// state and not to an empty bar.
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
            // The flag is set by hand on top of a pause, which puts the HUD in a waiting state
            // without playing the tutorial.
            hud().bWaitKeyDown = true;
            break;
        case State::PauseWindow:
            // Opened with Back, as a player would do it. The key is released again so that it is
            // not still held during the press under test.
            ASSERT_TRUE(driver.app().keyboard().backPressed());
            driver.app().keyboard().backReleased();
            ASSERT_NE(hud().pauseUI(), nullptr);
            break;
        case State::ResultUp:
            // Asks for a win's dialog directly, so nobody has to die first, then waits for it to
            // appear.
            scene->showResultDialog(true);
            ASSERT_TRUE(waitForResult());
            break;
    }
    driver.press(c.key);
    step(1);
    EXPECT_EQ(hero()->moveFlag, c.move);
    EXPECT_EQ(hud().rageResetPending(), c.ultimate);
    driver.release(c.key);
    step(1);
    // Whatever the state, letting go must leave the hero standing.
    EXPECT_EQ(hero()->moveFlag, 0);
}

// In the pause window Enter chooses the resume entry. The row checks that the same press does not
// also reach the battle and cast, although the bar is full.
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

TEST_F(BattleHud, OneUltimatePerRageBarAndTheRageGoesAfterOnePointOneSeconds) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    hud().qi.set(100);
    EXPECT_TRUE(hud().skill3Btn->get_enable());
    tap("Enter");
    EXPECT_TRUE(hud().rageResetPending());
    // The cool-downs end at 1 s, the rage only at 1.1 s: Enter then casts nothing.
    driver.advanceMs(1040);
    // A little over 1 s after the cast the button is open again while the old rage is still on the
    // bar. Enter must be turned down by the pending reset here, not by the button.
    EXPECT_TRUE(hud().skill3Btn->get_enable());
    tap("Enter");
    driver.advanceMs(100);
    EXPECT_DOUBLE_EQ(hud().qi.get(), 0);
    // A second cast would have set a second reset.
    EXPECT_FALSE(hud().rageResetPending());
    // With the rage at 0 the button closes again.
    EXPECT_FALSE(hud().skill3Btn->get_enable());
}

// Two skill keys pressed in the same frame: the shared cool-down starts with
// the first cast, so the second finds its button covered. A carried skill's
// cast leaves the ultimate's button alone.
struct SameFrameCase {
    const char* name;
    const char* first;
    const char* second;
    // How many skills the hero casts from the two presses together.
    int casts;
};

class SameFrameKeys : public BattleHud, public ::testing::WithParamInterface<SameFrameCase> {};

// Both keys go down with no step between them, so the second cast has to be stopped by what the
// first one did at once, not by a later update.
TEST_P(SameFrameKeys, CastPastTheSharedCoolDownNever) {
    const SameFrameCase& c = GetParam();
    ASSERT_TRUE(enter(1, {{"skill1ID", "e005"}, {"skill2ID", "e007"}}));
    stopSpawning();
    Hero& h = *hero();
    // Full MP and full rage leave the cool-down as the only reason for a missing cast.
    h.MP.set(h.maxMP);
    hud().qi.set(100);
    driver.press(c.first);
    driver.press(c.second);
    step(1);
    driver.release(c.first);
    driver.release(c.second);
    step(1);
    int casts = 0;
    // Counts the hero's own casts, as other units log skills too.
    for (const nlohmann::json& e : events("skill")) casts += e["caster"] == h.serial;
    EXPECT_EQ(casts, c.casts);
}

// The order decides the last row. The ultimate covers the carried skills, so Enter then Up gives
// 1, but a carried skill leaves the ultimate open, so Up then Enter gives 2.
INSTANTIATE_TEST_SUITE_P(Rows, SameFrameKeys,
                         ::testing::Values(SameFrameCase{"UpThenDown", "Up", "Down", 1},
                                           SameFrameCase{"DownThenUp", "Down", "Up", 1},
                                           SameFrameCase{"EnterThenUp", "Enter", "Up", 1},
                                           SameFrameCase{"EnterThenDown", "Enter", "Down", 1},
                                           SameFrameCase{"UpThenEnter", "Up", "Enter", 2}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BattleHud, ComboHitsAddRageAndAPauseOfMoreThanTheWindowRestartsTheCount) {
    ASSERT_TRUE(enter(1));
    for (int i = 0; i < 5; ++i) hud().refreshComboTimerAndAddCombo();
    EXPECT_EQ(hud().comboNum, 5);
    EXPECT_DOUBLE_EQ(hud().qi.get(), 11);
    // 95 frames are about 1.58 s, just over the window.
    step(95);  // more than 1.5 s
    EXPECT_EQ(hud().comboNum, 0);
    hud().refreshComboTimerAndAddCombo();
    EXPECT_EQ(hud().comboNum, 1);
    hud().refreshQiWhenGetHurtOneTime();
    // The count starts again but the rage is kept: it goes on from 11, and the sixth hit and the
    // blow taken add 7 between them.
    EXPECT_DOUBLE_EQ(hud().qi.get(), 18);
}

TEST_F(BattleHud, TheCountdownShowsTheLimitAtOnceAndStopsAtZero) {
    ASSERT_TRUE(enter(7));
    hud().setLimitTime(180);
    // The text is right before any frame has run. After one frame just under 180 s are left, and
    // since seconds are rounded down the display goes straight to 02:59.
    EXPECT_EQ(hud().countdownText(), "03:00");
    step(1);
    EXPECT_EQ(hud().countdownText(), "02:59");
    hud().setLimitTime(1);
    // Two seconds pass on a limit of one, so the text must stop at zero and not run below it.
    step(120);
    EXPECT_EQ(hud().countdownText(), "00:00");

    ASSERT_TRUE(enter(1));  // no limit
    EXPECT_EQ(hud().countdownText(), "∞");
    // On a gate without a limit, setting zero must not turn the endless sign into a finished
    // countdown.
    hud().setLimitTime(0);
    EXPECT_EQ(hud().countdownText(), "∞");
}

TEST_F(BattleHud, TheHeroBarsFollowHisHpAndMp) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    EXPECT_DOUBLE_EQ(hud().hpBar()->width.get(), 175);
    // The bars scale with the share that is left and follow without a step: a quarter of 175 is
    // 43.75, half of 155 is 77.5.
    hero()->HP.set(hero()->maxHP / 4);
    hero()->MP.set(hero()->maxMP / 2);
    EXPECT_DOUBLE_EQ(hud().hpBar()->width.get(), 175.0 / 4);
    EXPECT_DOUBLE_EQ(hud().mpBar()->width.get(), 155.0 / 2);
    // HP below zero must give an empty bar and not a negative width.
    hero()->HP.set(-50);
    EXPECT_DOUBLE_EQ(hud().hpBar()->width.get(), 0);
}

TEST_F(BattleHud, TheMinimapReusesItsDotsForTheLivingUnits) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    step(1);
    // The hero and the buildings may have dots already, so the test compares with this count and
    // not with a fixed number.
    const int before = hud().minimapDots();
    Soldier& a = place("soldier", "s004", 1, -1, 1500);
    place("soldier", "s004", 1, -1, 1600);
    step(1);
    EXPECT_EQ(hud().minimapDots(), before + 2);
    a.spellHurt(1e9);
    step(1);
    // The dots are counted again after a frame, and the dead soldier's is no longer among them.
    EXPECT_EQ(hud().minimapDots(), before + 1);
}

TEST_F(BattleHud, TheBossPanelFollowsEachGeneralAndHidesAtItsDeath) {
    ASSERT_TRUE(enter(5));
    stopSpawning();
    Boss& first = place<Boss>("hero", "h002", 1, -1, 1500);
    hud().showBossInfo(first);
    step(30);
    EXPECT_TRUE(hud().bossPanel()->sprite()->visible);
    first.spellHurt(1e9);
    // The panel hides within the killing call, and it must be ready to show again for the next
    // general.
    EXPECT_FALSE(hud().bossPanel()->sprite()->visible);
    Boss& second = place<Boss>("hero", "h002", 1, -1, 1700);
    hud().showBossInfo(second);
    EXPECT_TRUE(hud().bossPanel()->sprite()->visible);
}

// --- the pause window ---

TEST_F(BattleHud, BackOpensThePauseWindowOnlyAfterTheBannerAndASecondBackResumes) {
    ASSERT_TRUE(enter(1));
    engine::Keyboard& keys = driver.app().keyboard();
    // The banner ends 2.2 s after it began.
    EXPECT_FALSE(scene->kaishidaAnimFinished);
    keys.backPressed();
    keys.backReleased();
    // A Back during the banner is dropped, not kept for later: the window is still closed when the
    // banner ends.
    EXPECT_EQ(hud().pauseUI(), nullptr);
    ASSERT_TRUE(runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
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
    // The choice runs from 0 to 2 and does not wrap, so a third Down stays on the last entry.
    EXPECT_EQ(hud().pauseUI()->selectedBtnIDForPause, 2);
    keys.backPressed();
    keys.backReleased();
    EXPECT_EQ(hud().pauseUI(), nullptr);
    EXPECT_FALSE(scene->paused);
    // Resuming has to undo all three: the window, the scene's pause and the HUD's own flag.
    EXPECT_FALSE(hud().bPause);
}

TEST_F(BattleHud, BackDoesNothingInATutorialBattle) {
    ASSERT_TRUE(enter(1, {{"curTutStep", 7}, {"curMap", 1}}));
    // Waiting out the banner first shows that it is the tutorial which keeps the window shut.
    ASSERT_TRUE(runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    EXPECT_TRUE(driver.app().keyboard().backPressed());  // taken
    EXPECT_EQ(hud().pauseUI(), nullptr);
    EXPECT_FALSE(scene->paused);
}

struct ReviveCase {
    const char* name;
    int gate;
    // Revives already taken in this battle; the price depends on it.
    int used;
    double coins;
    // Whether the dialog offers the revive, whether it shows a price, and whether Enter then
    // brings the hero back.
    bool offered, costLine, revives;
    double coinsAfter;
};

class Revive : public BattleHud, public ::testing::WithParamInterface<ReviveCase> {};

// The first revive costs 100, the second 500 and the third nothing. With one used and 600 coins,
// Enter takes 500, leaves 100 and raises the count to 2.
TEST_P(Revive, PricesAndLimits) {
    const ReviveCase& c = GetParam();
    ASSERT_TRUE(enter(c.gate));
    stopSpawning();
    // Set before the hero dies, so that the dialog finds these values when it comes up.
    scene->fuhuoTimes = c.used;
    ctx->saveData->coin.set(c.coins);
    hero()->hurt(1e9);
    ASSERT_TRUE(waitForResult());
    BattleResult& dialog = *result();
    EXPECT_EQ(dialog.reviveShown(), c.offered);
    EXPECT_EQ(dialog.costLineShown(), c.costLine);
    step(1);
    tap("Enter");
    EXPECT_DOUBLE_EQ(ctx->saveData->coin.get(), c.coinsAfter);
    // Without an offer the same Enter goes home, and the coins stay as they were.
    if (!c.offered) {
        EXPECT_TRUE(stepUntilTop("HomeScene", 900));
        return;
    }
    // With too few coins the dialog stays open and a toast appears, so the player can still choose
    // to go home.
    if (!c.revives) {
        ASSERT_EQ(topName(), "GameScene");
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

TEST_F(BattleHud, TwoLinesWithoutKeysMoveOnAtTenSecondsAndTheBattleRunsAtTwentyOnePointTwo) {
    ASSERT_TRUE(show(3));
    TalkUI& talk = *scene->talkui;
    ASSERT_EQ(talk.textToSay.size(), 2u);
    EXPECT_TRUE(scene->paused);
    EXPECT_FALSE(scene->ui->owner()->sprite()->visible);
    // Each line lasts 10 s: at 9.9 s the first still stands, at 10.1 s the second has come and at
    // 20.1 s the story is over.
    driver.advanceMs(9900);
    EXPECT_EQ(talk.textToSayIter, 0);
    driver.advanceMs(200);
    EXPECT_EQ(talk.textToSayIter, 1);
    driver.advanceMs(10000);
    EXPECT_TRUE(talk.dialogueEnded());
    EXPECT_TRUE(scene->ui->owner()->sprite()->visible);
    EXPECT_TRUE(scene->paused);  // the banner holds the world
    // The banner lets the world go 1.2 s after it starts and ends at 2.2 s. The checks at 21.35 s
    // and 22.35 s fall just after those two moments.
    driver.advanceMs(1250);
    EXPECT_FALSE(scene->paused);
    EXPECT_FALSE(scene->kaishidaAnimFinished);
    driver.advanceMs(1000);
    EXPECT_TRUE(scene->kaishidaAnimFinished);
}

TEST_F(BattleHud, KeysEndTheStoryEarlyAndTheFirstTimersThenDoNothing) {
    ASSERT_TRUE(show(3));
    TalkUI& talk = *scene->talkui;
    driver.advanceMs(1000);
    tap("Left");  // any key moves on
    EXPECT_EQ(talk.textToSayIter, 1);
    driver.advanceMs(1000);
    tap("S");
    EXPECT_TRUE(talk.dialogueEnded());
    tap("Enter");  // keys during the banner do nothing to it
    driver.advanceMs(2300);
    EXPECT_TRUE(scene->kaishidaAnimFinished);
    EXPECT_FALSE(scene->paused);
    // The 10 s and 20 s timers come and go without a trace.
    driver.advanceMs(17000);
    // More than 21 s have passed since the story began, so both old timers have run out. One that
    // still acted could move the line past 2 or pause the running battle.
    EXPECT_FALSE(scene->paused);
    EXPECT_EQ(talk.textToSayIter, 2);
}

TEST_F(BattleHud, ASpeakerMissingFromTheSheetIsLoggedAndTheLineShowsWithoutHim) {
    ASSERT_TRUE(enter(1));
    // A second story is added after the gate's own has ended, with one speaker whose picture
    // exists and one whose picture does not.
    engine::Entity& layer = scene->talkEntity->addChild("story");
    TalkUI& talk = layer.add<TalkUI>(*scene, std::vector<std::string>{"来将通名,1,me", "无名之辈,-1,h999"});
    tap("Enter");
    EXPECT_EQ(talk.textToSayIter, 1);
    EXPECT_TRUE(logged("h999"));
    EXPECT_FALSE(talk.imgyou->visible);
    // The first speaker is hidden when the line changes, even though there is no picture to take
    // his place.
    EXPECT_FALSE(talk.imgme->visible);
    tap("Enter");
    EXPECT_TRUE(talk.dialogueEnded());
}

TEST_F(BattleHud, WinningGateOneBeforeTheTutorialGotThereEndsItsBattleSteps) {
    // Gate 2 open, or the title screen would take the tutorial back to its start.
    ASSERT_TRUE(enter(1, {{"curTutStep", 4}, {"gateList", gatesOpen(2)}}));
    stopSpawning();
    // Twenty counted kills meet the goal of gate 1 and bring up the result.
    killCounted(20);
    ASSERT_TRUE(waitForResult());
    // The win moves the tutorial from step 4 straight to 8, past the steps that belonged to this
    // battle.
    EXPECT_EQ(ctx->saveData->get_curTutStep(), 8);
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

class HudPointer : public BattleHud, public ::testing::WithParamInterface<PointerCase> {
protected:
    // Looks the button up when asked, because a row is built before there is any HUD to point
    // into.
    SmallButton* button(HudButton b) {
        switch (b) {
            case HudButton::Left: return hud().leftBtn;
            case HudButton::Right: return hud().rightBtn;
            case HudButton::Ultimate: return hud().skill3Btn;
            case HudButton::Skill1: return hud().skill1Btn;
        }
        return nullptr;
    }
    engine::App& app() { return driver.app(); }
};

TEST_P(HudPointer, ButtonsActAsTheirKeys) {
    const PointerCase& c = GetParam();
    ASSERT_TRUE(enter(1));
    stopSpawning();
    step(140);
    hud().qi.set(100);
    if (c.state == State::Paused) scene->pauseGame(true);
    if (c.state == State::PauseWindow) {
        // The window is opened by a direct call, which keeps the pointer unused until the press
        // under test.
        hud().OnPauseButton();
        ASSERT_NE(hud().pauseUI(), nullptr);
    }
    SmallButton* b = button(c.button);
    const auto [x, y] = centreOf(*b->owner());
    app().platformPointer(engine::PointerInput::Press, x, y);
    step(1);
    EXPECT_EQ(hero()->moveFlag, c.move);
    EXPECT_EQ(hud().rageResetPending(), c.ultimate);
    // The skin tells two kinds of nothing apart. On a plain pause the button takes the press and
    // shows it, though the hero stays put; under the pause window the press never reaches the
    // button.
    EXPECT_EQ(b->texture == b->downSkin.get(), c.downSkin);
    // The pointer leaves the button before it goes up. If the button missed that release, the hero
    // would walk on with nothing held.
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

TEST_F(BattleHud, ThePauseButtonDoesNothingInATutorialBattle) {
    ASSERT_TRUE(enter(1, {{"curTutStep", 4}}));
    // 200 frames go well beyond the banner's 2.2 s, so the banner cannot be what blocks the
    // button.
    step(200);
    const auto [x, y] = centreOf(*hud().pauseBtn->owner());
    driver.app().platformPointer(engine::PointerInput::Press, x, y);
    driver.app().platformPointer(engine::PointerInput::Release, x, y);
    step(1);
    EXPECT_EQ(hud().pauseUI(), nullptr);
}

}  // namespace

namespace {

// The loss dialog with and without the revive: every piece inside the
// frame's border (16 units and its line, on a 416 x 350 panel) and no two
// buttons over each other.
class LossLayout : public BattleHud, public ::testing::WithParamInterface<int> {};

struct Box {
    double left, top, right, bottom;
};

// The anchor is in the picture's own units and is scaled along with it. A picture 100 wide at x 0
// with anchor 50 and scale 2 reaches from -100 to 100. The result is in the units of the sprite's
// parent.
Box boxOf(const engine::Sprite& s) {
    const double left = s.x.get() - s.anchorX.get() * s.scaleX.get();
    const double top = s.y.get() - s.anchorY.get() * s.scaleY.get();
    return {left, top, left + s.naturalWidth() * s.scaleX.get(), top + s.naturalHeight() * s.scaleY.get()};
}

}  // namespace

TEST_P(LossLayout, EveryPieceInsideTheFrameAndTheButtonsApart) {
    ASSERT_TRUE(enter(GetParam()));
    stopSpawning();
    ctx->saveData->coin.set(1000);
    hero()->hurt(1e9);
    ASSERT_TRUE(waitForResult());
    step(2);
    engine::Entity* panel = result()->owner()->find("panel");
    ASSERT_NE(panel, nullptr);
    // The panel is centred on 0, so half its size less 20 is the limit: 188 to either side and 155
    // up and down.
    constexpr double kInner = 20;
    std::vector<Box> buttons;
    for (engine::Entity* child : panel->children()) {
        // A tip's icon stands 28 from the frame's edge; its picture keeps a clear left strip.
        if (child->name == "tipIcon") continue;
        Box b{};
        // A button is measured by its own picture, so it is tried before the plain sprite. The
        // background is left out because it is the frame itself, and children without a picture
        // have nothing to measure.
        if (const auto* button = child->get<KeyboardButton>(); button && button->getSprite()) {
            b = boxOf(*button->getSprite());  // its picture, placed where the button stands
        } else if (const engine::Sprite* s = child->sprite(); s && child->name != "dialogBG" && s->naturalWidth() > 0) {
            b = boxOf(*s);
        } else {
            continue;
        }
        // Puts the child's name into any failure below, as the loop runs the same checks for all
        // of them.
        SCOPED_TRACE(child->name);
        EXPECT_GE(b.left, -208 + kInner);
        EXPECT_LE(b.right, 208 - kInner);
        EXPECT_GE(b.top, -175 + kInner);
        EXPECT_LE(b.bottom, 175 - kInner);
        if (child->name == "fuhuoBtn" || child->name == "xiuzhengBtn") buttons.push_back(b);
    }
    // Guards the overlap check: if a button went missing, the comparison below would be skipped
    // without a word.
    ASSERT_EQ(buttons.size(), GetParam() == 2 ? 2u : 1u);
    if (buttons.size() == 2) {
        // The order of the children need not be their order on the screen, so the left one is put
        // first.
        if (buttons[1].left < buttons[0].left) std::swap(buttons[0], buttons[1]);
        EXPECT_LT(buttons[0].right, buttons[1].left);
    }
}

// Gate 2 asks for a kill (the revive is offered), gate 4 for a protection.
INSTANTIATE_TEST_SUITE_P(Gates, LossLayout, ::testing::Values(2, 4));
