#pragma once

#include <functional>
#include <string>

// The result dialog's experience bar: it fills towards the saved experience
// plus the reward, a little every step, and each time it passes the full
// length it pays for one level-up (the caller saves it). At the last level,
// or at a level whose need is below 1 or not a number, it stops full and
// the experience stays as saved.
class ExpBar {
public:
    static constexpr double kWidth = 130;
    // The experience a level needs; NaN when the level has no row.
    using NeedOf = std::function<double(int level)>;

    ExpBar(int level, int savedExp, int rewardExp, NeedOf needOf, int maxLevel);

    // One step of the bar; true when it levelled up (level and exp moved).
    bool step();
    // Steps until the bar is at its target; answers the level-ups made.
    int finish(const std::function<void()>& onLevelUp = nullptr);

    // The length drawn: never past the bar's end.
    double drawnLength() const { return length < kWidth ? length : kWidth; }
    double need() const { return needOf_(level); }

    int level;
    // The saved experience as the bar leaves it: the reward added, each
    // level-up's need taken off.
    int exp;
    double length = 0;
    double target = 0;
    double beforeNeedExp = -1, afterNeedExp = -1;
    int levelUps = 0;
    bool canGetExit = false;
    // "running / need" while filling, "saved / need" at rest.
    std::string text = "000 / 000";

private:
    bool canLevel() const;

    NeedOf needOf_;
    int maxLevel_;
};
