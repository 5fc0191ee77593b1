#include "game/battle/ui/BattleUI.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "game/GameContext.h"
#include "game/TutorialStepsController.h"
#include "game/battle/Hero.h"
#include "game/display/Label.h"
#include "game/scene/GameScene.h"
#include "game/vo/TollgateVo.h"

BattleUI::BattleUI(GameScene& scene) : scene_(scene) {}

BattleUI::~BattleUI() = default;

void BattleUI::onAdded() {
    // Laid out in 1280x720 units (the entity is at scale 0.75).
    auto& task = owner()->addChild("task").add<Label>();
    task.set_size(24);
    task.set_textColor(0xFFFFFF);
    task.setXY(40, 30);
    task_ = &task;
    auto& time = owner()->addChild("time").add<Label>();
    time.set_size(28);
    time.set_textColor(0xFFE080);
    time.setXY(600, 30);
    time_ = &time;
    refreshTime();
    if (!engine::App::exists()) return;
    engine::Keyboard& keys = engine::App::instance().keyboard();
    keys.down.connect(scope(), [this](const std::string& k) { keyDown(k); });
    keys.up.connect(scope(), [this](const std::string& k) { keyUp(k); });
}

void BattleUI::onRemoved() { scope().cut(); }

void BattleUI::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    // Unscaled frame time: the HUD runs outside the world.
    if (!counting_) return;
    limitTime_ = std::max(0.0, limitTime_ - dt);
    if (limitTime_ <= 0) counting_ = false;
    refreshTime();
}

void BattleUI::showTaskDesc(const std::string& text) {
    if (task_) task_->set_text(text);
}

void BattleUI::setLimitTime(double seconds) {
    limitTime_ = seconds;
    shownSeconds_ = -1;
    refreshTime();
}

void BattleUI::refreshTime() {
    if (!time_) return;
    if (scene_.mapVo->timelimit == 0) {
        if (shownSeconds_ != 0) time_->set_text("∞");
        shownSeconds_ = 0;
        return;
    }
    const int s = static_cast<int>(std::ceil(limitTime_));
    if (s == shownSeconds_) return;
    shownSeconds_ = s;
    time_->set_text(std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60));
}

void BattleUI::keyDown(const std::string& key) {
    const int d = key == "Left" || key == "A" ? -1 : key == "Right" || key == "D" ? 1 : 0;
    if (d == 0) return;
    // Keys wait while the world is paused, unless a tutorial step asks for one.
    if (scene_.paused && !bWaitKeyDown) return;
    Hero* hero = scene_.mainRole.get();
    if (!hero) return;
    heldDir_ = d;
    hero->move(d);
    if (bWaitKeyDown) {
        bWaitKeyDown = false;
        GameContext& ctx = scene_.context();
        if (ctx._tsc && ctx._tsc->getCurrentStepDesc() == "GAOJI") {
            ctx._tsc->gotoToNextStep();
            ctx._tsc->removeAll();
        }
        scene_.pauseGame(false);
    }
}

void BattleUI::keyUp(const std::string& key) {
    const int d = key == "Left" || key == "A" ? -1 : key == "Right" || key == "D" ? 1 : 0;
    if (d == 0 || d != heldDir_) return;
    heldDir_ = 0;
    if (Hero* hero = scene_.mainRole.get()) hero->move(0);
}
