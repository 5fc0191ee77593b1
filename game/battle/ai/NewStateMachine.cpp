/*
 * Decides once per update whether the enemy general advances, holds or falls back, and when he
 * casts. The steps of update only set moveDirection; moveTo turns it into orders near the end, so
 * a later step overrides an earlier one. Two locks, riskForward and b3countDown, make moveBack and
 * stop do nothing, which keeps a charge going once it has begun. Cool-downs live as components on
 * the general's entity and are reached here through handles.
 */
#include "game/battle/ai/NewStateMachine.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "game/TutorialStepsController.h"
#include "game/battle/Hero.h"
#include "game/battle/ui/BattleUI.h"
#include "game/battle/Boss.h"
#include "game/battle/ai/CoolDownTimer.h"
#include "game/scene/GameScene.h"
#include "game/tables/Tables.h"
#include "game/util/Utils.h"
#include "game/vo/BossVo.h"
#include "game/vo/SkillVo.h"

NewStateMachine::NewStateMachine(Boss& owner, GameObject* hero) : _owner(owner) {
    if (hero) _hero = hero->unitHandle();
    if (owner._bossVo && !owner._bossVo->strDazhao.empty()) _dazhaoList = Utils::split(owner._bossVo->strDazhao);
}

// Camp alone decides; HP plays no part.
bool NewStateMachine::opposing(const GameObject& u) const { return u.camp != _owner.camp; }

void NewStateMachine::update() {
    // A dead general decides nothing.
    if (!_owner.alive() || !_owner.scene) return;
    GameScene& scene = *_owner.scene;
    countDownTicker += 1;
    if (countDownTicker / 60 != countDownTickerSec) {
        // Tests the old second count, before it is updated below: the first draw comes at tick 60
        // (old count 0), the next at tick 660 (old count 10). The result holds until the next
        // draw.
        if (countDownTickerSec % everyNSecToRisk == 0) {
            if (riskRate > scene.random().next()) {
                riskForward = true;
                moveForward();
            } else {
                riskForward = false;
            }
        }
        countDownTickerSec = countDownTicker / 60;
    }
    // Below six sevenths of full HP, for example under 600 of 700, he starts to use his army as
    // cover.
    if (_owner.HP.get() < _owner.maxHP * 6 / 7) hideBehindOwnUnit();
    // Must come before the advance rules, which read the alert flag and the power sums it
    // refreshes.
    getThreaten();
    // The advance rules.
    if (_ifEnemyInAlertZone) {
        if (b3countDown > 0) {
            // Runs down only while an enemy is in the alert zone, so an advance lock lasts longer
            // when nobody is near.
            b3countDown -= 1;
        } else if (!(_owner.HP.get() < _owner.maxHP / 10)) {
            // With less than a tenth of his HP left, none of the three advance rules applies.
            // Otherwise the first match wins, and its countdown sets how long the advance is
            // locked in.
            GameObject* h = _hero.get();
            if (ifHPPrivilaged() && h && std::abs(_owner.x.get() - h->x.get()) < 400) {
                b3countDown = 480;
                moveForward();
                startChaseBehindOwnUnit = false;
            } else if (keptInCorner()) {
                moveForward();
                startChaseBehindOwnUnit = false;
                b3countDown = 300;
            } else if (ourPower > oppoPower) {
                moveForward();
                startChaseBehindOwnUnit = false;
                b3countDown = 180;
            }
        }
    }
    // Past the right edge of the map he is sent forward whatever was decided above.
    if (_owner.x.get() > scene.mapWidth) {
        moveForward();
        b3countDown = 600;
    }
    if (_owner.getupAfterFall) {
        // Cleared at once so that one stand-up gives one cast attempt. This path neither checks
        // nor restarts the "dazhao" cool-down.
        _owner.getupAfterFall = false;
        castDrawn();
    }
    moveTo(moveDirection);
    tutorialHook();
}

void NewStateMachine::tutorialHook() {
    GameScene& scene = *_owner.scene;
    TutorialStepsController* tsc = scene.tutorial();
    GameObject* h = scene.mainRole.get();
    if (!h || !tsc || !(std::abs(_owner.x.get() - h->x.get()) < 500)) return;
    if (tsc->getCurrentStepDesc() != "LVBU_PREPARE" || !scene.tutorialMayPause()) return;
    tsc->gotoToNextStep();
    tsc->showMask(scene.owner(), 820, 410, 72, 80);
    tsc->showText(scene.owner(), "攻击或被打时，都能积攒怒气，当怒气值满时，\n就能放大招了！", 10, 300);
    if (scene.ui) scene.ui->makeFullQi();
    scene.pauseGame(true);
}

void NewStateMachine::castDrawn() {
    if (_dazhaoList.empty()) return;
    // The draw happens also for a list of one.
    const auto n = static_cast<double>(_dazhaoList.size());
    auto i = static_cast<std::size_t>(std::floor(_owner.scene->random().next() * n));
    // Guards the index against a draw of 1; with three entries, a draw of 0.7 gives 2.1 and picks
    // index 2.
    if (i >= _dazhaoList.size()) i = _dazhaoList.size() - 1;
    const std::string& id = _dazhaoList[i];
    if (id.empty()) return;
    auto vo = _owner.scene->tables().getSkillData(id, _owner.level);
    // Range is checked after the draw, so a random number is used up even when nothing is cast.
    if (vo && enemyInRange()) _owner.castSpell(vo);
}

void NewStateMachine::moveForward() { moveDirection = -1; }

void NewStateMachine::moveBack() {
    if (riskForward || b3countDown > 0) return;
    moveDirection = 1;
}

void NewStateMachine::stop() {
    if (riskForward || b3countDown > 0) return;
    moveDirection = 0;
}

// A direction of -1 gives no order here, so whatever movement the unit already has stays in force.
void NewStateMachine::moveTo(int direction) {
    if (direction == 1) {
        _owner.setDirection(1);
        _owner.move(1);
    } else if (direction == 0) {
        _owner.setDirection(-1);
        _owner.move(0);
    }
}

void NewStateMachine::hideBehindOwnUnit() {
    if (b3countDown > 0) return;
    // -1 doubles as "no living ally found". It passes the test for more than -50 below, so a
    // general left alone falls back.
    distance = -1;
    const double gx = _owner.x.get();
    for (const auto& h : _owner.scene->ObjectArr) {
        GameObject* u = h.get();
        if (!u || u == &_owner) continue;
        if (u->camp == _owner.camp && u->alive()) {
            // Negative means the ally stands to the left, ahead of the general. The smallest
            // offset is kept: allies at -200 and 80 give -200.
            const double off = u->x.get() - gx;
            if (distance == -1 || off < distance) distance = static_cast<int>(std::trunc(off));
        }
        // Only a hero of the other camp is an opponent.
        if (!u->id.empty() && u->id[0] == 'h' && opposing(*u)) _hero = u->unitHandle();
    }
    // The two thresholds keep him from dithering. At -200 he starts to follow and keeps going
    // through -100, stopping only once the gap is under 50; if he wasn't following, -100 makes him
    // hold and try a skill.
    if (distance > -50) {
        moveBack();
        if (startChaseBehindOwnUnit) {
            stop();
            startChaseBehindOwnUnit = false;
            dazhao();
        }
    } else if (distance > -150 && !startChaseBehindOwnUnit) {
        stop();
        dazhao();
    } else {
        moveForward();
        startChaseBehindOwnUnit = true;
    }
}

void NewStateMachine::getThreaten() {
    _ifEnemyInAlertZone = false;
    ourPower = oppoPower = 0;
    front = true;
    const double gx = _owner.x.get();
    const double w = _owner.scene->mapWidth;
    for (const auto& h : _owner.scene->ObjectArr) {
        GameObject* u = h.get();
        if (!u || u == &_owner) continue;
        const double dx = std::abs(u->x.get() - gx);
        // Near, healthy and hard-hitting units weigh most: on a map 2000 wide, a unit 500 away
        // with 100 HP and 10 damage counts 1,500,000.
        const double power = (w - dx) * u->HP.get() * u->damage;
        if (!opposing(*u)) {
            ourPower += power;
            if (u->x.get() < gx) front = false;
        } else {
            oppoPower += power;
            if (dx < 350) _ifEnemyInAlertZone = true;
        }
    }
    // With no unit of his own camp to his left he is the foremost, and his side's power is cut to
    // 0.6, making an advance on strength less likely.
    if (front) ourPower *= 0.6;
}

void NewStateMachine::dazhao() {
    // Creates the timer on first use, already ready. On an existing one the negative time changes
    // nothing.
    setCoolDownTimerByTag(-1, "dazhao");
    CoolDownTimer* t = getCoolDownTimerByTag("dazhao");
    if (!t || !t->ifCool()) return;
    if (_owner.dir != -1) return;
    if (_dazhaoList.empty() || _dazhaoList.front().empty()) return;
    castDrawn();
    // The 8 seconds start even if castDrawn found no enemy in range and cast nothing.
    setCoolDownTimerByTag(8, "dazhao");
}

bool NewStateMachine::enemyInRange() const {
    for (const auto& h : _owner.scene->ObjectArr) {
        const GameObject* u = h.get();
        // Bounded on the left only: with the general at 1000, an enemy at 551 counts and one at
        // 550 doesn't, while one anywhere to his right does.
        if (u && opposing(*u) && u->x.get() > _owner.x.get() - 450) return true;
    }
    return false;
}

bool NewStateMachine::keptInCorner() const { return std::abs(_owner.x.get() - _owner.scene->mapWidth) < 300; }

bool NewStateMachine::ifHPPrivilaged() const {
    const GameObject* h = _hero.get();
    if (!h || !(h->maxHP > 0) || !(_owner.maxHP > 0)) return false;
    // Compares shares of full HP, not amounts: a hero at 300 of 1000 (0.3) is worse off than a
    // general at 700 of 2000 (0.35). The checks above rule out a division by zero.
    return h->HP.get() / h->maxHP < _owner.HP.get() / _owner.maxHP;
}

void NewStateMachine::setCoolDownTimerByTag(double seconds, const std::string& tag) {
    if (CoolDownTimer* t = getCoolDownTimerByTag(tag)) {
        // A cool-down still running is left alone, so repeated calls can't extend or shorten it.
        if (t->ifCool()) t->setTimer(seconds);
        return;
    }
    // The entity owns the timer and the map keeps just a handle. If the timer is gone, the lookup
    // gives null and the next set call builds a new one.
    auto& timer = _owner.owner()->addChild("coolDown").add<CoolDownTimer>(seconds);
    _countDownTimerSet[tag] = timer.handle<CoolDownTimer>();
}

CoolDownTimer* NewStateMachine::getCoolDownTimerByTag(const std::string& tag) const {
    auto it = _countDownTimerSet.find(tag);
    return it == _countDownTimerSet.end() ? nullptr : it->second.get();
}
