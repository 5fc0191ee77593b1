/*
 * Runs the battle HUD: it builds the widgets, keeps them in step with the hero, the generals and
 * the clock, and turns keys and pointer presses into moves and casts. The constructor builds the
 * tree detached, onAdded attaches it and connects the keyboard, and onStart begins watching the
 * hero. Keyboard and on-screen buttons share OnKeyBoardDown and OnKeyBoardUp, so the pause and
 * tutorial checks sit in one place. Rage, held in qi, links the rest: combos and hits taken raise
 * it, its change signal redraws the ultimate button, and casting the ultimate schedules its return
 * to 0.
 */
#include "game/battle/ui/BattleUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PointerArea.h"
#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/battle/Building.h"
#include "game/battle/Hero.h"
#include "game/battle/ui/PauseUI.h"
#include "game/display/FitText.h"
#include "game/display/MyPatternSprite.h"
#include "game/display/ScaleImage.h"
#include "game/gui/CDButton.h"
#include "game/gui/SmallButton.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/GameScene.h"
#include "game/scene/MenuShell.h"
#include "game/util/Utils.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/TollgateVo.h"

namespace {

// Full widths of the hero's two bars and the boss bar in HUD units; a bar's fill is value / max
// times its width.
constexpr double kHpW = 175, kMpW = 155, kBossW = 230;
// The minimap spreads the whole map over 370 units, starting 20 units from its left edge.
constexpr double kMiniW = 370, kMiniX = 20;
// Dividing a stage coordinate by this gives HUD units: stage (856, 450) becomes about (1141.3,
// 600).
constexpr double kLayout = 0.75;  // stage pixels per HUD unit
constexpr const char* kUltimateHint = "敌将吕布来袭，快按遥控器的确定按钮\n放大招对付他！";

// The new child entity owns the sprite; callers keep the reference only for later updates.
engine::TextSprite& text(engine::Entity& parent, const std::string& name, const std::shared_ptr<engine::BitmapFont>& font,
                         const std::string& s, double x, double y) {
    auto& t = parent.addChild(name).add<engine::TextSprite>(font, s);
    t.setXY(x, y);
    return t;
}

// The number of an item id: 4 for "e004", 0 for an empty slot.
int itemNumber(const std::string& id) { return id.size() > 1 ? std::max(0, Utils::parseInt(id.substr(1))) : 0; }

// 0 doubles as "not a movement key", so callers test the result and use it as the direction in one
// go.
int direction(const std::string& key) {
    if (key == "Left" || key == "A") return -1;
    if (key == "Right" || key == "D") return 1;
    return 0;
}

// Without a tutorial controller the name is empty and so equals none of the steps tested here,
// which spares callers a null check.
std::string stepName(GameContext& ctx) { return ctx._tsc ? ctx._tsc->getCurrentStepDesc() : ""; }

// Null while there is no App, so each caller tests the result before using it.
engine::Timers* timers() {
    engine::App* app = Main::app();
    return app ? &app->timers() : nullptr;
}

}  // namespace

BattleUI::BattleUI(GameScene& scene) : scene_(scene) {
    GameContext& ctx = scene_.context();
    // The four rage parameters; a missing or unreadable setting keeps 1.
    double* params[] = {&comboRageBase, &comboRageGrowth, &comboRageStep, &hurtRage};
    // Same order as params: the two arrays are matched by index, so a change to one needs the same
    // change in the other.
    const char* ids[] = {"003", "004", "005", "006"};
    // The try sits inside the loop, so one unreadable setting is logged and the others are still
    // read.
    for (int i = 0; i < 4; ++i) {
        try {
            const double v = Utils::realReading(ctx.settingData(ids[i]));
            // A NaN must not get through: hurtRage is added straight to the running rage, and one
            // NaN would turn the whole sum into NaN.
            if (!std::isnan(v)) *params[i] = v;
        } catch (const std::exception& e) {
            engine::logWarn(std::string("battle HUD: rage setting ") + ids[i] + ": " + e.what());
        }
    }
    // Loaded before build, because every builder dereferences assets.
    assets = scene_.getMovie("battleUI");
    pending_ = std::make_unique<engine::Entity>("hudTree");
    pending_->add<engine::Sprite>();
    build(*pending_);
}

BattleUI::~BattleUI() = default;

// The fraction is cut, not rounded: 59.9 seconds is passed on as 59.
std::string BattleUI::timeFormat(double seconds) { return CoinPanel::countdownText(std::trunc(seconds)); }

// Rage for the n-th hit of a combo, growing by the factor growth every step hits. With base 2,
// growth 1.5 and step 10, hit 20 gives 2 * 1.5^2 = 4.5, cut to 4. The result lies between 0 and
// cap; the test written as !(v > 0) also turns NaN into 0.
int BattleUI::comboRageIncrement(int n, double base, double growth, double step, double cap) {
    const double v = base * std::pow(growth, static_cast<double>(n) / step);
    // A step of 0 gives infinity, a long combo more than any int holds.
    if (!(v > 0)) return 0;
    // The cap is applied before the cast, because converting a double outside the range of int is
    // undefined behaviour.
    return static_cast<int>(std::min(v, cap));
}

// The one key a waiting tutorial step lets through: a direction for GAOJI (A and D count too),
// Enter for the LVBU steps. Any other step blocks every key for as long as bWaitKeyDown is set.
bool BattleUI::keyActsWhileWaiting(const std::string& step, const std::string& key) {
    if (step == "GAOJI") return direction(key) != 0;
    if (step == "LVBU1" || step == "LVBU2") return key == "Enter";
    return false;
}

// --- building ---

void BattleUI::build(engine::Entity& root) {
    const SheetSprite& sheet = *assets;
    auto& frame = root.addChild("maskLayer").add<ScaleImage>(sheet.getTexture("maskLayer"), engine::Rect{100, 100, 80, 80});
    frame.setSize(1280, 720);
    frame.setAlpha(0.6);

    buildHeroPanel(root);

    // Countdown, top centre; task and pause button, top right.
    GameContext& ctx = scene_.context();
    MenuShell::picture(root, sheet, "time", 560, 18, false);
    time_ = &text(root, "time", ctx.font_time_green, timeText_, 604, 24);
    MenuShell::picture(root, sheet, "headMissionIcon", 860, 18, false);
    task_ = &text(root, "task", ctx.chinese1, "", 904, 26);
    task_->setScale(0.8);
    {
        engine::Entity& e = root.addChild("pauseBtn");
        pauseBtn = &e.add<SmallButton>(sheet.getImage("pauseBtn1"), sheet.getImage("pauseBtn2"));
        pauseBtn->setXY(1200, 14);
    }

    buildBossPanel(root);
    buildButtons(root);

    // Minimap, bottom centre: its dots are a pool, reused every frame.
    minimap_ = &root.addChild("miniMap");
    minimap_->add<engine::Sprite>().setXY(435, 668);
    minimap_->addChild("miniMapBg").add(sheet.getImage("miniMap"));
    // The order is part of the minimap's arithmetic: updateMinimap adds 2 for a big dot and 1 for
    // a red one to find its index.
    const char* dots[] = {"miniSmallGreen", "miniSmallRed", "miniBigGreen", "miniBigRed"};
    for (int i = 0; i < 4; ++i) dotPictures_[i] = sheet.getImage(dots[i])->info;

    MenuShell::picture(root, sheet, "oprationType1", 435, 600, false);

    // Combo counter at the right edge: shown with an empty count until the first frame.
    comboEntity_ = &root.addChild("combo");
    comboEntity_->add<engine::Sprite>().setXY(1180, 260);
    MenuShell::picture(*comboEntity_, sheet, "comboBg", 0, 0);
    combo_ = &text(*comboEntity_, "comboNum", ctx.font_combo, "", 0, -6);
}

// Copes with a missing save by showing portrait 1, an empty name and 0 stars. Both bars are
// created at full width and get their real fill from refreshBars.
void BattleUI::buildHeroPanel(engine::Entity& root) {
    const SheetSprite& sheet = *assets;
    GameContext& ctx = scene_.context();
    SaveData* save = ctx.saveData.get();
    MenuShell::picture(root, sheet, "headBgBattle", 16, 14, false);
    if (ctx.commonPackAsset) {
        TextureImage& p = MenuShell::picture(root, *ctx.commonPackAsset,
                                             Utils::portraitName(save ? save->get_userPortraitId() : 1), 68, 66);
        // Scales the portrait to 96 units wide, so a 128-wide picture gets 0.75. The lower bound
        // of 1 keeps an empty picture from dividing by zero.
        p.setScale(96 / std::max(1.f, p.naturalWidth()));
    }
    // Room for the name is the width of its background less 20 units, and showFitted gets it as
    // the limit.
    const double nameRoom = MenuShell::picture(root, sheet, "headNameBg", 130, 14, false).naturalWidth() - 20;
    showFitted(text(root, "roleName", ctx.chinese1, "", 140, 18), save ? save->get_roleName() : "", nameRoom, 1);
    MenuShell::picture(root, sheet, "hpBg", 128, 54, false);
    hpBar_ = &root.addChild("hpGreen").add<MyPatternSprite>(sheet.getTexture("hpGreen"), kHpW, 17);
    hpBar_->setXY(130, 56);
    // Reuses the HP background, squeezed to 155 / 175 of its width to match the shorter MP bar.
    MenuShell::picture(root, sheet, "hpBg", 128, 80, false).setScaleXY(kMpW / kHpW, 1);
    mpBar_ = &root.addChild("hpOrange").add<MyPatternSprite>(sheet.getTexture("hpOrange"), kMpW, 17);
    mpBar_->setXY(130, 82);
    MenuShell::picture(root, sheet, "headStar", 130, 104, false);
    text(root, "starNum", ctx.font_portrait_star, Utils::numberText(save ? save->starNum.get() : 0), 166, 108);
}

// Built once and left hidden until showBossInfo fills it in. Child positions are relative to the
// panel's origin at (640, 120), which is also the point it grows from.
void BattleUI::buildBossPanel(engine::Entity& root) {
    const SheetSprite& sheet = *assets;
    GameContext& ctx = scene_.context();
    bossPanel_ = &root.addChild("bossPanel");
    bossPanel_->add<engine::Sprite>().setXY(640, 120);
    engine::Entity& panel = *bossPanel_;
    MenuShell::picture(panel, sheet, "bossBg", -160, -45, false);
    // Only a starting picture: showBossInfo swaps its info for the icon of the general who
    // appears.
    bossIcon_ = &MenuShell::picture(panel, sheet, "h101", -112, 0);
    MenuShell::picture(panel, sheet, "boosBgFrame", -112, 0);
    bossName_ = &text(panel, "bossName", ctx.chinese1, "", -66, -36);
    MenuShell::picture(panel, sheet, "hpBgBoss", -68, 2, false);
    bossBar_ = &panel.addChild("hpRedBoss").add<MyPatternSprite>(sheet.getTexture("hpRedBoss"), kBossW, 21);
    bossBar_->setXY(-66, 4);
    bossHp_ = &text(panel, "bossHp", ctx.font_exp_num, "", -66, 28);
    panel.sprite()->visible = false;
}

// Places a skill button by its centre (cx, cy). The corner is found from the scaled size: a
// 100-wide button at scale 0.75 starts 37.5 units left of cx. An empty skill slot takes the icon
// skill0.
CDButton& BattleUI::skillButton(engine::Entity& root, const std::string& name, const std::string& skin,
                                const std::shared_ptr<SkillVo>& vo, double size, double cx, double cy, double scale) {
    const SheetSprite& sheet = *assets;
    engine::Entity& e = root.addChild(name);
    auto& b = e.add<CDButton>(scene_.getMovie("cd"), sheet.getImage(skin + "_up"), sheet.getImage(skin + "_over"),
                              sheet.getImage(skin + "_up"));
    const double w = b.naturalWidth(), h = b.naturalHeight();
    b.setScale(scale);
    b.setXY(cx - w * scale / 2, cy - h * scale / 2);
    // The icon is centred with the unscaled width and height, unlike the button's own position
    // above.
    b.setIcon(sheet.getImage("skillIcon/skill" + std::to_string(vo ? itemNumber(vo->id) : 0)), size, (w - size) / 2,
              (h - size) / 2);
    b.cdTime = 1;
    return b;
}

void BattleUI::buildButtons(engine::Entity& root) {
    const SheetSprite& sheet = *assets;
    GameContext& ctx = scene_.context();
    // Soldier buttons, bottom left: display only.
    const std::shared_ptr<ObjectVo> soldiers[2] = {ctx.soldier1Vo, ctx.soldier2Vo};
    for (int i = 0; i < 2; ++i) {
        engine::Entity& e = root.addChild(i == 0 ? "soldier1Btn" : "soldier2Btn");
        auto& b = e.add<CDButton>(scene_.getMovie("cd"), sheet.getImage("soldierBg"), sheet.getImage("soldierBg"));
        // The two buttons stand 104 units apart, at x 24 and 128.
        b.setXY(24 + i * 104, 614);
        const double w = b.naturalWidth();
        b.setIcon(sheet.getImage("icon/soldierIcon" + std::to_string(soldiers[i] ? itemNumber(soldiers[i]->id) : 0)),
                  64, (w - 64) / 2, (b.naturalHeight() - 64) / 2);
        (i == 0 ? soldier1Btn : soldier2Btn) = &b;
    }

    // Bottom right, in stage pixels the tutorial's masks frame: the ultimate
    // at (856, 450), left and right beside it, skill 1 above, skill 2 below.
    const double cx = kUltimateCentreX / kLayout, cy = kUltimateCentreY / kLayout;
    skill1Btn = &skillButton(root, "skill1Btn", "upBtn", ctx.skill1Vo, 50, cx, cy - 85, 0.75);
    skill2Btn = &skillButton(root, "skill2Btn", "downBtn", ctx.skill2Vo, 50, cx, cy + 87, 0.75);
    {
        engine::Entity& e = root.addChild("skill3Btn");
        auto& b = e.add<CDButton>(scene_.getMovie("cd"), sheet.getImage("skillBtn_up"), sheet.getImage("skillBtn_over"),
                                  sheet.getImage("skillBtn_up"));
        const double w = b.naturalWidth(), h = b.naturalHeight();
        b.setXY(cx - w / 2, cy - h / 2);
        b.setIcon(sheet.getImage("skillIcon/skill" + std::to_string(ctx.skill3Vo ? itemNumber(ctx.skill3Vo->id) : 0)),
                  70, (w - 70) / 2, (h - 70) / 2);
        b.cdTime = 1;
        // The rage meter: at 0 the ultimate starts covered.
        b.gotoPercent(0);
        skill3Btn = &b;
        // The mark is a child of the ultimate's entity, so its position is relative to that
        // button. It pulses from the start but stays hidden until onRageChanged shows it.
        readyMark_ = &e.addChild("skillBtnIcon");
        TextureImage& mark = static_cast<TextureImage&>(readyMark_->add(sheet.getImage("skillBtnIcon")));
        mark.centerAnchor();
        mark.setXY(w - 14, 14);
        mark.scaleX.oscillate(1, 0.6, 1);
        mark.scaleY.oscillate(1, 0.6, 1);
        mark.visible = false;
    }
    // Centres a movement button on x at the height of the ultimate, allowing for the 0.75 scale as
    // skillButton does.
    auto moveButton = [&](const char* name, const std::string& skin, double x) -> SmallButton& {
        engine::Entity& e = root.addChild(name);
        auto& b = e.add<SmallButton>(sheet.getImage(skin + "_up"), sheet.getImage(skin + "_over"));
        b.setScale(0.75);
        b.setXY(x - b.naturalWidth() * 0.75 / 2, cy - b.naturalHeight() * 0.75 / 2);
        return b;
    };
    leftBtn = &moveButton("leftBtn", "leftBtn", cx - 80);
    rightBtn = &moveButton("rightBtn", "rightBtn", cx + 80);
    // Must come last: it reads the five button pointers set above, and pauseBtn, which build sets
    // before calling this method.
    connectPointer();
}

void BattleUI::connectPointer() {
    // A pointer on an on-screen button acts as its key: down presses, up
    // releases (wherever the pointer went, so a move always stops).
    const std::pair<SmallButton*, const char*> keyed[] = {
        {leftBtn, "Left"}, {rightBtn, "Right"}, {skill1Btn, "Up"}, {skill2Btn, "Down"}, {skill3Btn, "Enter"}};
    for (const auto& [button, key] : keyed) {
        engine::PointerArea* area = button->pointerArea();
        // A button without a pointer area is skipped and still works from the keyboard.
        if (!area) continue;
        // A lambda cannot capture a structured binding before C++20, so the key goes into a local
        // that each handler copies.
        const std::string name = key;
        area->down.connect(scope(), [this, name] { OnKeyBoardDown(name); });
        area->up.connect(scope(), [this, name] { OnKeyBoardUp(name); });
    }
    if (engine::PointerArea* area = pauseBtn ? pauseBtn->pointerArea() : nullptr)
        area->press.connect(scope(), [this] { OnPauseButton(); });
}

void BattleUI::OnPauseButton() {
    // Only where Back would open the window: past the first battle's tutorial,
    // after the banner and not with the result coming (the banner would
    // otherwise resume a battle under an open window).
    const std::string step = stepName(scene_.context());
    // The step is read afresh at each press. OnPauseWnd then makes the checks for the banner and
    // the result.
    if (step != "END2" && step != "DAIBING") return;
    OnPauseWnd();
}

void BattleUI::onAdded() {
    // The prebuilt tree is handed over once; after the move pending_ is null, so a second call
    // cannot attach it again.
    if (pending_) {
        owner()->addChild(std::move(pending_));
        pauseEntity_ = &owner()->addChild("pause");
    }
    qi.changed.connect(scope(), [this](double, double) { onRageChanged(); });
    engine::App* app = Main::app();
    if (!app) return;
    engine::Keyboard& keys = app->keyboard();
    keys.down.connect(scope(), [this](const std::string& k) { OnKeyBoardDown(k); });
    keys.up.connect(scope(), [this](const std::string& k) { OnKeyBoardUp(k); });
    // Back opens the pause window only once the tutorial is past its first
    // battle; before that it is taken and ignored.
    const std::string step = stepName(scene_.context());
    // The choice is made once, from the step current when the HUD is added.
    if (step == "END2" || step == "DAIBING")
        keys.back.connect(scope(), [this] { OnPauseWnd(); });
    else
        keys.back.connect(scope(), [] {});
}

void BattleUI::onStart() {
    // The hero joins the battle after the HUD is built.
    Hero* hero = scene_.mainRole.get();
    // The flag stops a second start from connecting the same handlers twice. With no hero yet it
    // stays unset, so a later call can still connect.
    if (heroWatched_ || !hero) return;
    heroWatched_ = true;
    hero->HP.changed.connect(scope(), [this](double, double) { refreshBars(); });
    hero->MP.changed.connect(scope(), [this](double, double) {
        refreshBars();
        refreshSkillEnable();
    });
    // The first refresh is made by hand, because the handlers above run only when HP or MP
    // changes.
    refreshBars();
    refreshSkillEnable();
}

// The handlers capture this, so cutting the scope keeps them from running for a removed HUD. It
// also takes the pending rage reset, which is registered on the same scope.
void BattleUI::onRemoved() {
    closePauseUI();
    scope().cut();
}

void BattleUI::refreshBars() {
    Hero* hero = scene_.mainRole.get();
    if (!hero) return;
    // Turns a value into a bar width within 0 to full: 50 of 200 HP on the 175-wide bar gives
    // 43.75. A maximum of 0 or less gives an empty bar, and the isfinite test is there because
    // clamp does not catch NaN.
    auto fill = [](double v, double max, double full) {
        const double w = max > 0 ? v / max * full : 0;
        return std::isfinite(w) ? std::clamp(w, 0.0, full) : 0.0;
    };
    hpBar_->setSize(fill(hero->HP.get(), hero->maxHP, kHpW), hpBar_->height.get());
    mpBar_->setSize(fill(hero->MP.get(), hero->maxMP, kMpW), mpBar_->height.get());
}

// This is where MP limits casting: castSkill looks only at the button's enable flag. Having
// exactly the cost is enough. An empty slot is left alone, since castSkill refuses it anyway.
void BattleUI::refreshSkillEnable() {
    Hero* hero = scene_.mainRole.get();
    if (!hero) return;
    GameContext& ctx = scene_.context();
    if (ctx.skill1Vo) skill1Btn->set_enable(hero->MP.get() >= ctx.skill1Vo->mp);
    if (ctx.skill2Vo) skill2Btn->set_enable(hero->MP.get() >= ctx.skill2Vo->mp);
}

void BattleUI::onRageChanged() {
    // Runs on every change of qi, so code that alters rage only sets the value and never touches
    // the button. The 100 from makeFullQi therefore leaves the mark hidden.
    skill3Btn->gotoPercent(qi.get());
    // At exactly 100 the ultimate can be cast, but the mark waits for more.
    readyMark_->sprite()->visible = qi.get() > 100;
}

// --- what the battle scene calls ---

void BattleUI::showTaskDesc(const std::string& s) { task_->setText(s); }

// 0 means "no new limit" and leaves the countdown as it is.
void BattleUI::setLimitTime(double seconds) {
    if (seconds == 0) return;
    limitTime = seconds;
    timeText_ = timeFormat(seconds);
    time_->setText(timeText_);
}

const std::string& BattleUI::countdownText() const { return timeText_; }

// Expects a general at full health: the bar starts full and the current HP is written as both
// value and maximum.
void BattleUI::showBossInfo(GameObject& boss) {
    engine::Sprite& panel = *bossPanel_->sprite();
    panel.visible = true;
    panel.setScale(0);
    panel.scaleX.animateTo(1, 0.3);
    panel.scaleY.animateTo(1, 0.3);
    bossBar_->setSize(kBossW, bossBar_->height.get());
    const std::string hp = std::to_string(static_cast<long long>(boss.HP.get()));
    bossHp_->setText(hp + "/" + hp);
    bossIcon_->info = assets->getImage(boss.icon)->info;
    bossName_->setText(boss.playerName);
    // Each general keeps its own watch; they all redraw the one panel.
    GameObject* watched = &boss;
    // The raw pointer is sound here because the signal belongs to the same general, so it fires
    // only while that object exists.
    boss.HP.changed.connect(scope(), [this, watched](double hpNow, double) {
        const double w = watched->maxHP > 0 ? kBossW * hpNow / watched->maxHP : 0;
        bossBar_->setSize(std::isfinite(w) ? std::clamp(w, 0.0, kBossW) : 0.0, bossBar_->height.get());
        bossHp_->setText(std::to_string(static_cast<long long>(hpNow)) + "/" +
                         std::to_string(static_cast<long long>(watched->maxHP)));
        if (hpNow <= 0) bossPanel_->sprite()->visible = false;
    });
}

void BattleUI::refreshQiWhenGetHurtOneTime() { qi.set(qi.get() + hurtRage); }

void BattleUI::refreshComboTimerAndAddCombo() {
    comboNum += 1;
    combo_->setText(std::to_string(comboNum));
    // Half the new width keeps the number centred as it gains digits, so this has to follow
    // setText.
    combo_->anchorX.set(combo_->naturalWidth() / 2);
    // Every hit restarts the full time window; onUpdate ends the combo when it runs out.
    comboTime = comboCountTimeLimit;
    engine::Sprite& pic = *comboEntity_->sprite();
    pic.visible = true;
    pic.setScale(0.7);
    pic.scaleX.animateTo(1, 0.03);
    pic.scaleY.animateTo(1, 0.03);
    // Uses the count after the increment, so the first hit of a combo is worth the rage for n = 1.
    qi.set(qi.get() + comboRageIncrement(comboNum, comboRageBase, comboRageGrowth, comboRageStep));
}

// Sets up a tutorial wait: from here OnKeyBoardDown accepts only the key the current step asks
// for, until passDirectionHint or OnSkill3Down clears the flag.
void BattleUI::makeFullQi() {
    bWaitKeyDown = true;
    qi.set(100);
}

// Null both before onAdded has made the holder and while no pause window is open.
PauseUI* BattleUI::pauseUI() const { return pauseEntity_ ? pauseEntity_->get<PauseUI>() : nullptr; }

// Does nothing to the window if none is open. Clearing bPause makes the next OnPauseGame open a
// window instead of closing one.
void BattleUI::closePauseUI() {
    if (PauseUI* p = pauseUI()) p->dispose();
    bPause = false;
}

// Slots count from 1; any other number is ignored.
void BattleUI::restartSoldierCd(int slot, double seconds) {
    CDButton* b = slot == 1 ? soldier1Btn : slot == 2 ? soldier2Btn : nullptr;
    if (!b) return;
    b->cdTime = seconds;
    b->resetCD();
}

// The id stays set after the timer has fired, so the timer list is asked as well; 0 means no
// ultimate has been cast yet.
bool BattleUI::rageResetPending() const {
    engine::Timers* t = timers();
    return rageReset_ != 0 && t && t->pending(rageReset_);
}

// --- every frame, on unscaled HUD time ---

void BattleUI::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    if (limitTime > 0 && _limitTimeSwitch) {
        // The text is rebuilt only when the whole second changes. From 60 a frame of 0.02 s leaves
        // 59.98, which redraws at once as 59; the next redraw comes below 59.
        const int whole = static_cast<int>(limitTime);
        limitTime = std::max(0.0, limitTime - dt);
        if (static_cast<int>(limitTime) != whole) {
            timeText_ = timeFormat(limitTime);
            time_->setText(timeText_);
        }
    }
    if (comboTime > 0) comboTime -= dt;
    // The visibility test makes the reset run once per combo instead of on every idle frame.
    if (comboTime <= 0 && comboEntity_->sprite()->visible) {
        comboNum = 0;
        comboTime = 0;
        comboEntity_->sprite()->visible = false;
    }
    updateMinimap();
}

void BattleUI::updateMinimap() {
    // The fallback of 1 avoids a division by zero when the map has no width.
    const double width = scene_.mapWidth > 0 ? scene_.mapWidth : 1;
    std::size_t n = 0;
    for (const engine::Handle<GameObject>& h : scene_.ObjectArr) {
        GameObject* unit = h.get();
        if (!unit || unit->isBuilding()) continue;
        const bool big = dynamic_cast<Hero*>(unit) != nullptr;
        // Index into dotPictures_: camp 1 is green, any other red, and heroes are big. A hero of
        // another camp gets 2 + 1 = 3, the big red dot.
        const int kind = (big ? 2 : 0) + (unit->camp == 1 ? 0 : 1);
        // The pool grows only when this frame needs more dots than any before it.
        if (n == dots_.size()) {
            engine::Entity& e = minimap_->addChild("dot");
            dots_.push_back(&e.add<TextureImage>(dotPictures_[kind]));
        }
        TextureImage& dot = *dots_[n++];
        dot.info = dotPictures_[kind];
        // On a 3000-wide map a unit at 1500 lands at 1500 * 370 / 3000 + 20 = 205.
        dot.setXY(unit->x.get() * kMiniW / width + kMiniX, big ? 0 : 10);
        dot.visible = true;
    }
    // Dots left over from a busier frame are hidden, not removed, ready for reuse.
    for (std::size_t i = n; i < dots_.size(); ++i) dots_[i]->visible = false;
    shownDots_ = static_cast<int>(n);
}

// --- keys ---

void BattleUI::OnKeyBoardDown(const std::string& key) {
    // While the world is paused only a key a tutorial step waits for acts.
    if (scene_.paused && !bWaitKeyDown) return;
    // Comes before any button reacts, so a refused key does not even highlight its button.
    if (bWaitKeyDown && !keyActsWhileWaiting(stepName(scene_.context()), key)) return;
    if (const int d = direction(key)) {
        (d < 0 ? leftBtn : rightBtn)->onPointerOver();
        moveHero(d);
        if (bWaitKeyDown) passDirectionHint();
    } else if (key == "Up" || key == "W") {
        skill1Btn->onPointerOver();
        OnSkill1Down();
    } else if (key == "Down" || key == "S") {
        skill2Btn->onPointerOver();
        OnSkill2Down();
    } else if (key == "Enter") {
        skill3Btn->onPointerOver();
        OnSkill3Down();
    }
}

// Unlike a key press, a release is not held back by the pause or by a tutorial wait, so the hero
// stops and the highlight clears even then.
void BattleUI::OnKeyBoardUp(const std::string& key) {
    if (const int d = direction(key)) {
        (d < 0 ? leftBtn : rightBtn)->onPointerOut();
        // Either release stops the hero, whatever is still held.
        moveHero(0);
    } else if (key == "Up" || key == "W") {
        skill1Btn->onPointerOut();
    } else if (key == "Down" || key == "S") {
        skill2Btn->onPointerOut();
    } else if (key == "Enter") {
        skill3Btn->onPointerOut();
    }
}

void BattleUI::moveHero(int d) {
    if (Hero* hero = scene_.mainRole.get()) hero->move(d);
}

// Ends the movement lesson. Both the pause and the wait flag have to go: either one left behind
// would keep OnKeyBoardDown refusing keys.
void BattleUI::passDirectionHint() {
    GameContext& ctx = scene_.context();
    if (stepName(ctx) != "GAOJI") return;
    ctx._tsc->gotoToNextStep();
    scene_.pauseGame(false);
    ctx._tsc->removeAll();
    bWaitKeyDown = false;
}

// Gate for both Back and the pause button. Past it the call is a toggle, so a second Back closes
// the window.
void BattleUI::OnPauseWnd() {
    if (!scene_.kaishidaAnimFinished || scene_.outcome.showResultDialogLock) return;
    OnPauseGame();
}

void BattleUI::OnPauseGame() {
    // A tutorial wait holds the world paused itself, and toggling here could let it run before the
    // awaited key comes.
    if (bWaitKeyDown) return;
    bPause = !bPause;
    scene_.pauseGame(bPause);
    if (bPause) {
        // Undoes the HUD's 0.75: the window is laid out in stage pixels.
        pauseEntity_->add<engine::Sprite>().setScale(1 / kLayout);
        pauseEntity_->add<PauseUI>(scene_, *assets, *this);
    } else {
        closePauseUI();
    }
}

// Casting either skill puts both on a one-second cooldown. An empty slot or a disabled button
// leaves everything unchanged.
void BattleUI::castSkill(const std::shared_ptr<SkillVo>& vo, CDButton& button) {
    if (!vo || !button.get_enable()) return;
    if (Hero* hero = scene_.mainRole.get()) hero->castSpell(vo);
    for (CDButton* b : {skill1Btn, skill2Btn}) {
        b->cdTime = 1;
        b->resetCD();
    }
}

void BattleUI::OnSkill1Down() { castSkill(scene_.context().skill1Vo, *skill1Btn); }

void BattleUI::OnSkill2Down() { castSkill(scene_.context().skill2Vo, *skill2Btn); }

void BattleUI::OnSkill3Down() {
    GameContext& ctx = scene_.context();
    const std::string step = stepName(ctx);
    // The first Enter only moves the lesson on and changes the hint. It returns with the wait flag
    // still set, so nothing is cast yet.
    if (bWaitKeyDown && step == "LVBU1") {
        ctx._tsc->gotoToNextStep();
        ctx._tsc->removeText();
        ctx._tsc->showArrow(scene_.owner(), 860, 380);
        ctx._tsc->showText(scene_.owner(), kUltimateHint, 100, 300);
        return;
    }
    // There is no return here: the same Enter that ends the lesson goes on to the cast below.
    if (bWaitKeyDown && step == "LVBU2") {
        ctx._tsc->removeAll();
        scene_.pauseGame(false);
        ctx._tsc->gotoToNextStep();
        bWaitKeyDown = false;
    }
    // One ultimate per rage bar: the bar is spent until its reset has fired.
    if (!skill3Btn->get_enable() || qi.get() < qimax || rageResetPending()) return;
    // Rage is not spent at this point. It may stay at or above qimax until the delayed reset,
    // which is why the test above also asks rageResetPending.
    if (Hero* hero = scene_.mainRole.get()) hero->castSpell(ctx.skill3Vo);
    for (CDButton* b : {skill1Btn, skill2Btn, skill3Btn}) {
        b->cdTime = 1;
        b->resetCD();
    }
    // Wall clock, owned by the HUD: the rage goes 1.1 s later, whatever it is then.
    if (engine::Timers* t = timers()) rageReset_ = t->after(scope(), 1100, [this] { qi.set(0); });
}
