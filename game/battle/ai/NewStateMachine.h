#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"

class Boss;
class CoolDownTimer;
class GameObject;

// The enemy general's decisions, one pass a frame after its soldier logic:
// reckless charges, falling back behind its own army, advances when it has
// the upper hand or is cornered, and its special skills.
class NewStateMachine {
public:
    static constexpr int everyNSecToRisk = 10;
    static constexpr double riskRate = 0.1;

    NewStateMachine(Boss& owner, GameObject* hero);

    void update();
    // Near the hero at "LVBU_PREPARE": the rage hint, full rage and a paused world.
    void tutorialHook();
    void stop();
    void moveForward();
    void moveBack();
    void moveTo(int direction);
    void hideBehindOwnUnit();
    void getThreaten();
    void dazhao();  // "dazhao": casts the general's special skill
    bool enemyInRange() const;
    bool keptInCorner() const;
    bool ifHPPrivilaged() const;
    void setCoolDownTimerByTag(double seconds, const std::string& tag);
    CoolDownTimer* getCoolDownTimerByTag(const std::string& tag) const;

    Boss& _owner;
    engine::Handle<GameObject> _hero;
    std::vector<std::string> _dazhaoList;
    std::map<std::string, engine::Handle<CoolDownTimer>> _countDownTimerSet;
    int countDownTicker = 0;
    int countDownTickerSec = 0;
    int moveDirection = -1;
    bool riskForward = false;
    int b3countDown = 0;
    bool startChaseBehindOwnUnit = false;
    int distance = -1;
    double ourPower = 0, oppoPower = 0;
    bool front = true;
    bool _ifEnemyInAlertZone = false;

private:
    // Casts one special skill drawn from the list when an enemy is in range.
    void castDrawn();
    // Of the other camp, still in the fight.
    bool opposing(const GameObject& u) const;
};
