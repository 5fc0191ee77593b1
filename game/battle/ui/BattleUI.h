#pragma once

#include <string>

#include "engine/core/Signal.h"
#include "engine/core/Sprite.h"

class GameScene;
class GameObject;
class Label;

// The battle's head-up display as far as the battle needs it now: the hero
// moved by Left and Right, the task text, the time-limit countdown and the
// tutorial's wait for a direction key. Reads the keyboard directly.
class BattleUI : public engine::Sprite {
public:
    explicit BattleUI(GameScene& scene);
    ~BattleUI() override;

    void onAdded() override;
    void onUpdate(double dt) override;
    void onRemoved() override;

    void showTaskDesc(const std::string& text);
    // Seconds left of the limit; 0 shows "∞".
    void setLimitTime(double seconds);
    double getLimitTime() const { return limitTime_; }
    void stopLimitTimeCountDown() { counting_ = false; }
    void continueLimitTimeCountDown() { counting_ = limitTime_ > 0; }
    void refreshComboTimerAndAddCombo() { ++combo; }
    void refreshQiWhenGetHurtOneTime() { ++hurtCount; }
    void showBossInfo(GameObject& boss) { (void)boss; }
    void closePauseUI() {}
    // A reinforcement slot's button starts its countdown.
    void restartSoldierCd(int slot, double seconds) { (void)slot, (void)seconds; }

    bool bWaitKeyDown = false;
    int combo = 0;
    int hurtCount = 0;

private:
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);
    void refreshTime();

    GameScene& scene_;
    Label* task_ = nullptr;
    Label* time_ = nullptr;
    double limitTime_ = 0;
    bool counting_ = false;
    int shownSeconds_ = -1;
    int heldDir_ = 0;
};
