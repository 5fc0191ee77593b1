/*
 * Shows the dialog at the end of a battle and carries out what the player picks. A win is written
 * to the save before anything is drawn; an experience bar then steps on each update, saving
 * level-ups as they come, and leaving first runs it to its end. A loss shows tips and, where
 * allowed, a revive that is paid for and resumes the battle. Keys and the win button's press lead
 * to the same methods, and canGetExit holds back Enter on a loss. All panel positions are relative
 * to the panel's centre.
 */
#include "game/battle/ui/BattleResult.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/PointerArea.h"
#include "engine/render/FillSprite.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/battle/ui/BattleUI.h"
#include "game/battle/ui/ExpBar.h"
#include "game/component/ButtonChangeScale.h"
#include "game/display/MyPatternSprite.h"
#include "game/display/ScaleImage.h"
#include "game/gui/KeyboardButton.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/GameScene.h"
#include "game/scene/MenuShell.h"
#include "game/scene/Prompt.h"
#include "game/util/Utils.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/TollgateVo.h"

namespace {

// The first two revives in a battle have a price; later ones, up to reviveLimit, are free.
constexpr int kPaidRevives = 2;
constexpr int kFirstGate = 1;
// The tutorial's steps inside the first battle (GAOJI to YINGMING1) and the one after it.
constexpr int kFirstBattleSteps[2] = {3, 7};
constexpr int kAfterFirstBattle = 8;

engine::TextSprite& text(engine::Entity& parent, const std::string& name, const std::shared_ptr<engine::BitmapFont>& font,
                         const std::string& s, double x, double y) {
    auto& t = parent.addChild(name).add<engine::TextSprite>(font, s);
    t.setXY(x, y);
    return t;
}

// Null when no app is running; callers then leave out the timed effect.
engine::Timers* timers() {
    engine::App* app = Main::app();
    return app ? &app->timers() : nullptr;
}

KeyboardButton& button(engine::Entity& parent, const SheetSprite& sheet, const char* name, const std::string& key,
                       double x, double y) {
    engine::Entity& e = parent.addChild(name);
    // A key of "ui1/backBtn" takes the images "ui1/backBtn1" and "ui1/backBtn2".
    auto& b = e.add<KeyboardButton>(sheet.getImage(key + "1"), "", sheet.getImage(key + "2"));
    b.setXY(x, y);
    return b;
}

}  // namespace

BattleResult::BattleResult(GameScene& scene, bool won, int gateIDBeforeWin)
    : scene_(scene), _ifWin(won), _gateIDBeforeWin(gateIDBeforeWin) {
    assets = scene_.getMovie("battleUI");
    if (engine::App* app = Main::app())
        keys_ = app->keyboard().down.connect(scope(),
                                                                [this](const std::string& k) { OnKeyBoardDown(k); });
}

BattleResult::~BattleResult() = default;

// With prices 100 and 200, used 0 costs 100, used 1 costs 200 and used 2 costs nothing. A list
// shorter than the paid revives repeats its last price, an empty one gives 0, and a negative price
// counts as 0.
int BattleResult::reviveCost(const std::vector<std::string>& prices, int used) {
    if (used >= kPaidRevives || prices.empty()) return 0;
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(0, used)), prices.size() - 1);
    return std::max(0, Utils::parseInt(prices[at]));
}

// A missing row and a value that reads as no number both fall back to the default.
int BattleResult::reviveLimit(const GameContext& ctx) {
    try {
        const double v = Utils::integerReading(ctx.settingData("002"));
        if (!std::isnan(v)) return static_cast<int>(v);
    } catch (const GameContext::MissingRowError&) {
    }
    return kDefaultReviveLimit;
}

std::vector<std::string> BattleResult::prices() const {
    try {
        return Utils::split(scene_.context().settingData("001"), ',');
    } catch (const GameContext::MissingRowError& e) {
        engine::logWarn(std::string("result dialog: no revive prices: ") + e.what());
        // reviveCost turns this empty list into a cost of 0.
        return {};
    }
}

void BattleResult::onAdded() {
    nandu = scene_.difficulty;
    engine::Entity& root = *owner();
    engine::Entity& backdrop = root.addChild("backdrop");
    backdrop.add<engine::FillSprite>(0x000000, 960, 540).setAlpha(0.7);
    // Modal: the HUD beneath takes no pointer while the dialog is up.
    backdrop.add<engine::PointerArea>();
    panel_ = &root.addChild("panel");
    // The middle of the 960 by 540 screen. The background is drawn from minus half its size, which
    // puts the panel's origin at its centre.
    panel_->add<engine::Sprite>().setXY(480, 270).setScale(0.75);
    auto& bg = panel_->addChild("dialogBG").add<ScaleImage>(assets->getTexture("dialogBG"), engine::Rect{60, 48, 16, 4});
    bg.setSize(416, 350);
    bg.setXY(-208, -175);
    if (_ifWin)
        buildWin();
    else
        buildLoss();
}

void BattleResult::onRemoved() {
    keys_.disconnect();
    scope().cut();
}

// The order matters: progress, then the bar, then the rewards, which read the bar's exp, then the
// tutorial, and only after the batch has closed the pictures.
void BattleResult::buildWin() {
    GameContext& ctx = scene_.context();
    SaveData& save = *ctx.saveData;
    const TollgateVo& gate = *scene_.mapVo;
    const int number = Utils::parseInt(gate.gateID);
    // The win is stored whole: progress, rewards and the tutorial's step in one save.
    std::optional<SaveData::Batch> win(std::in_place, save);
    // Replaying an earlier gate must not move the progress back.
    if (number > save.get_curMap()) save.set_curMap(number);
    // Gates are numbered from 1 here and passed from 0: gate 1 passes index 0.
    save.passGate(number - 1);
    // Compared with the progress from before the win, as curMap has just been raised. Winning gate
    // 5 with 4 before is a first clear; with 5 before it is a replay and pays the lower line of
    // awards.
    const bool firstClear = number > _gateIDBeforeWin;
    const int coins = firstClear ? gate.firstCoinAward : gate.coinAward;
    const int jade = firstClear ? gate.firstGoldAward : gate.goldAward;
    const int expReward = firstClear ? gate.firstExpAward : gate.expAward;
    const std::string heroId = save.get_heroId();
    // The bar outlives this method, so its level lookup holds heroId by value. A level without
    // hero data answers NaN as its needed exp.
    bar_ = std::make_unique<ExpBar>(
        save.get_heroLevel(), save.get_exp(), expReward,
        [&ctx, heroId](int level) {
            std::shared_ptr<ObjectVo> vo = ctx.getObjectData("hero", heroId, level);
            return vo ? vo->needExp : std::nan("");
        },
        SaveData::kMaxHeroLevel);
    UpdateCoinGoldExpToSaveData(firstClear);
    // A first battle won before its tutorial got there still ends the tutorial's battle.
    if (TutorialStepsController* tsc = ctx._tsc.get();
        tsc && number == kFirstGate && tsc->currentStep >= kFirstBattleSteps[0] && tsc->currentStep <= kFirstBattleSteps[1])
        tsc->gotoToStepN(kAfterFirstBattle);
    // Closes the batch, so the win is stored before the dialog is drawn.
    win.reset();

    engine::Entity& p = *panel_;
    const SheetSprite& sheet = *assets;
    // Stars of the difficulty played.
    for (int k = 1; k <= 3; ++k) {
        const bool lit = k <= stars(true, nandu);
        // The three stars stand at -100, 0 and 100.
        const double x = (k - 2) * 100.0;
        MenuShell::picture(p, sheet, lit ? "ui1/starbg1" : "ui1/starbg2", x, -110);
        MenuShell::picture(p, sheet, "ui1/star" + std::to_string(k) + (lit ? "_1" : "_2"), x, -110);
    }
    // Rewards.
    const std::pair<const char*, int> rewards[] = {{"ui1/coin1", coins}, {"ui1/coin2", jade}};
    for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? -100 : 100;
        MenuShell::picture(p, sheet, "ui1/coinBg", x, -30);
        MenuShell::picture(p, sheet, rewards[i].first, x - 60, -30);
        auto& t = text(p, std::string("reward") + std::to_string(i), ctx.font_coin_num,
                       "+" + std::to_string(rewards[i].second), x - 30, -30);
        t.anchorY.set(t.naturalHeight() / 2);
    }
    // Experience bar with the level and the numbers.
    MenuShell::picture(p, sheet, "ui1/headSmallTEMP", -170, 50);
    heroLvlTxt = &text(p, "heroLvl", ctx.font_head_lv, std::to_string(save.get_heroLevel()) + "级", -128, 40);
    MenuShell::picture(p, sheet, "ui1/expBg", 10, 50);
    auto& track = p.addChild("expBarBg").add<MyPatternSprite>(sheet.getTexture("ui1/expBarBg"), ExpBar::kWidth, 12);
    // The track and the bar share this left edge, which centres the full width on x 10; the bar
    // then grows to the right.
    track.setXY(10 - ExpBar::kWidth / 2, 44);
    expBarSprite = &p.addChild("expBar").add<MyPatternSprite>(sheet.getTexture("ui1/expBar"), bar_->drawnLength(), 12);
    expBarSprite->setXY(10 - ExpBar::kWidth / 2, 44);
    expText = &text(p, "expText", ctx.font_exp_num, bar_->text, 10, 72);
    expText->anchorX.set(expText->naturalWidth() / 2);
    if (firstClear) badge("ui1/firstPass", 170, -150);
    huichengBtn = &button(p, sheet, "huichengBtn", "ui1/backBtn", 0, 130);
    huichengBtn->owner()->add<ButtonChangeScale>(1);
    // The pointer's press, as Enter.
    huichengBtn->get_keyEnter().connect(scope(), [this] { leaveHomeAfterTheBar(); });
    // Wall clock, owned by the dialog.
    if (engine::Timers* t = timers())
        t->after(scope(), 1, [this] {
            if (huichengBtn) huichengBtn->bOnSelected();
        });
}

void BattleResult::buildLoss() {
    GameContext& ctx = scene_.context();
    engine::Entity& p = *panel_;
    const SheetSprite& sheet = *assets;
    const std::pair<const char*, const char*> tips[] = {{"升级兵士可大幅提升战力！", "ui1/soldierIcon"},
                                                        {"升级武器攻击更强劲！", "ui1/weaponIcon"},
                                                        {"高级技能助你战斗更顺利！", "ui1/skillIcon"}};
    for (int i = 0; i < 3; ++i) {
        const double y = -110 + i * 60.0;
        MenuShell::picture(p, sheet, "ui1/txtBg", 20, y).setScaleXY(1, 0.75);
        auto& t = text(p, std::string("tip") + std::to_string(i), ctx.chinese1, tips[i].first, -130, y);
        t.setScale(0.75);
        t.anchorY.set(t.naturalHeight() / 2);
        // A picture button that does nothing.
        p.addChild("tipIcon").add<KeyboardButton>(sheet.getImage(tips[i].second)).setXY(-180, y);
    }
    // Read before this loss is revived: it is the number of revives already spent in this battle
    // and also the index of the next price.
    const int used = scene_.fuhuoTimes;
    const bool offered = offersRevive(scene_.mapVo->taskType, used, reviveLimit(ctx));
    // A free revive shows the button without a cost line.
    if (offered && used < kPaidRevives) {
        costLine_ = &p.addChild("costLine");
        costLine_->add<engine::Sprite>().setXY(-90, 75);
        MenuShell::picture(*costLine_, sheet, "ui1/coin1Small", -20, 0);
        auto& t = text(*costLine_, "cost", ctx.infoNumFont, "-" + std::to_string(reviveCost(prices(), used)), 0, 0);
        t.anchorY.set(t.naturalHeight() / 2);
    }
    // Beside the revive button at 90, or alone in the middle.
    xiuzhengBtn = &button(p, sheet, "xiuzhengBtn", "ui1/back2Btn", offered ? 90 : 0, 130);
    if (offered) {
        fuhuoBtn = &button(p, sheet, "fuhuoBtn", "ui1/revivalBtn", -90, 130);
        reviveVisible_ = true;
        // 1 stands for revive and 2 for leaving; Enter acts on this number, so it must change
        // together with the highlighted button.
        selectedBtnIDForLose = 1;
        fuhuoBtn->bOnSelected();
    } else {
        selectedBtnIDForLose = 2;
        xiuzhengBtn->bOnSelected();
    }
}

void BattleResult::badge(const std::string& key, double x, double y) {
    TextureImage& b = MenuShell::picture(*panel_, *assets, key, x, y);
    b.setAlpha(0);
    b.alpha.animateTo(1, 0.25, engine::ease::circIn);
    b.setScale(3);
    b.scaleX.animateTo(1, 0.4, engine::ease::circIn);
    b.scaleY.animateTo(1, 0.4, engine::ease::circIn);
    badges_.push_back(key);
    // Wall clock, owned by the dialog: the panel shakes once the badge has landed.
    if (engine::Timers* t = timers()) t->after(scope(), 400, [this] { shakeT = 0.15; });
}

bool BattleResult::badgeShown(const std::string& key) const {
    return std::find(badges_.begin(), badges_.end(), key) != badges_.end();
}

// Needs bar_ to exist already. The award lines must match the ones buildWin picked for display, or
// the dialog would show other sums than it pays.
void BattleResult::UpdateCoinGoldExpToSaveData(bool firstClear) {
    const TollgateVo& gate = *scene_.mapVo;
    SaveData& save = *scene_.context().saveData;
    save.set_exp(bar_->exp);
    // Set, never tweened, then one save.
    save.coin.set(save.coin.get() + (firstClear ? gate.firstCoinAward : gate.coinAward));
    save.goldIngot.set(save.goldIngot.get() + (firstClear ? gate.firstGoldAward : gate.goldAward));
    save.save();
}

void BattleResult::UpdateHeroLevelToSaveData() {
    SaveData& save = *scene_.context().saveData;
    // Exp and level change together in one batch, so no save holds one without the other.
    const SaveData::Batch levelUp = save.batch();
    save.set_exp(bar_->exp);
    save.set_heroLevel(bar_->level);
}

// Moves the bar by one step and reports whether it has finished. onUpdate calls it once per
// update, leaveHomeAfterTheBar in a loop. Without a bar it just returns the flag.
bool BattleResult::getFastExpExit() {
    if (!bar_) return canGetExit;
    if (bar_->step()) {
        UpdateHeroLevelToSaveData();
        heroLvlTxt->setText(std::to_string(bar_->level));
        // Several level-ups in one win still show a single badge.
        if (!upgradeIconShowed) {
            upgradeIconShowed = true;
            badge("ui1/upgrade", 150, 40);
        }
    }
    canGetExit = bar_->canGetExit;
    refreshBar();
    return canGetExit;
}

void BattleResult::refreshBar() {
    expBarSprite->setSize(bar_->drawnLength(), expBarSprite->height.get());
    expText->setText(bar_->text);
    // The text's width changes with its numbers, so it is centred anew each time.
    expText->anchorX.set(expText->naturalWidth() / 2);
}

// A win steps its bar here. A loss sets canGetExit on the second update, as framed_ is still false
// in the first, so Enter does nothing before then.
void BattleResult::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    if (_ifWin)
        getFastExpExit();
    else if (framed_)
        canGetExit = true;
    framed_ = true;
    if (shakeT > 0) {
        shakeT -= dt;
        // From 0.15 s k runs from 1.5 down to 0, one and a half swings of 5 px. The clamp at 0
        // makes the last one sin 0, which leaves the panel exactly at 270.
        const double k = std::max(0.0, shakeT / 0.1);
        panel_->sprite()->y.set(270 + std::sin(2 * std::numbers::pi * k) * 5);
    }
}

// A win has one button, so direction keys only select it again. On a loss left picks revive if it
// is shown and right picks leaving, and Enter carries out the choice.
void BattleResult::OnKeyBoardDown(const std::string& key) {
    if (_ifWin) {
        if (key == "Enter") {
            leaveHomeAfterTheBar();
        } else if (key == "A" || key == "Left" || key == "D" || key == "Right" || key == "W" || key == "Up" ||
                   key == "S" || key == "Down") {
            huichengBtn->bOnSelected();
        }
        return;
    }
    if (key == "Enter") {
        if (!canGetExit) return;
        if (selectedBtnIDForLose == 1 && reviveShown())
            revive();
        else
            leaveHome();
    } else if ((key == "A" || key == "Left") && reviveShown()) {
        fuhuoBtn->bOnSelected();
        xiuzhengBtn->bOnNotSelected();
        selectedBtnIDForLose = 1;
    } else if (key == "D" || key == "Right") {
        xiuzhengBtn->bOnSelected();
        if (fuhuoBtn) fuhuoBtn->bOnNotSelected();
        selectedBtnIDForLose = 2;
    }
}

void BattleResult::leaveHomeAfterTheBar() {
    // Every level-up the bar still holds is made and saved first, in one save.
    {
        // The inner block ends the batch before leaveHome, so the levels are stored before the
        // screen changes.
        const SaveData::Batch levelUps = scene_.context().saveData->batch();
        while (!getFastExpExit()) {
        }
    }
    leaveHome();
}

void BattleResult::leaveHome() {
    // Taken while the dialog still stands, so the last call needs no member after the entity is
    // disposed.
    GameContext& ctx = scene_.context();
    // The dialog goes first; the screen change then takes the battle.
    disposeAllKeySignalInBattleResult();
    owner()->dispose();
    ctx.backToHomeScene();
}

bool BattleResult::CanFuhuo() const { return scene_.fuhuoTimes < reviveLimit(scene_.context()); }

bool BattleResult::CheckIfCurrencyIsEnough(int coins, int jade) const {
    const SaveData& save = *scene_.context().saveData;
    return save.coin.get() >= coins && save.goldIngot.get() >= jade;
}

void BattleResult::fuhuoCostGoldAndYubi(int coins, int jade) {
    SaveData& save = *scene_.context().saveData;
    save.coin.set(save.coin.get() - coins);
    save.goldIngot.set(save.goldIngot.get() - jade);
    save.save();
}

// True means the revive may go ahead, paid or free. With 150 coins and a second price of 200 it
// shows the popup, takes nothing and returns false.
bool BattleResult::NotifySceneToCostCurrency() {
    if (!CanFuhuo()) return false;
    const int used = scene_.fuhuoTimes;
    // Past the paid revives nothing is charged.
    if (used >= kPaidRevives) return true;
    const int cost = reviveCost(prices(), used);
    if (!CheckIfCurrencyIsEnough(cost, 0)) {
        Prompt::popup("金币不足！", scene_.context().chineseDark);
        return false;
    }
    fuhuoCostGoldAndYubi(cost, 0);
    return true;
}

void BattleResult::disposeAllKeySignalInBattleResult() { keys_.disconnect(); }

// Payment comes first, and a refusal leaves the dialog up with its keys working. Once paid, the
// keys are cut before anything else, so another Enter cannot pay again.
void BattleResult::revive() {
    if (!NotifySceneToCostCurrency()) return;
    disposeAllKeySignalInBattleResult();
    scene_.revive();
    // Counted after the payment, because the price is looked up by the number of revives used
    // before this one.
    scene_.fuhuoTimes += 1;
    scene_.pauseGame(false);
    visible = false;
    owner()->dispose();
    // The battle can end again; a task met meanwhile is decided now.
    scene_.unlockResult();
}
