/*
 * Measures experience as a length, with kWidth standing for the current level's whole need, so a
 * target past kWidth means a level-up is due. The constructor sets the start and the target, and
 * step() closes the gap and pays for levels. finish() only repeats step() until canGetExit, so a
 * caller can step for a while and then finish.
 */
#include "game/battle/ui/ExpBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool usable(double need) { return need >= 1; }  // false for NaN

std::string numbers(double running, double need) {
    return std::to_string(static_cast<long long>(running)) + " / " +
           std::to_string(static_cast<long long>(usable(need) ? need : 0));
}

// Saved plus reward experience, held within an int.
int sum(int a, int b) {
    // Added as long long because two large ints would overflow; a negative total becomes 0.
    const long long total = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(total, 0, std::numeric_limits<int>::max()));
}

}  // namespace

ExpBar::ExpBar(int level, int savedExp, int rewardExp, NeedOf needOf, int maxLevel)
    : level(level), exp(sum(savedExp, rewardExp)), needOf_(std::move(needOf)), maxLevel_(maxLevel) {
    const double n = need();
    if (!canLevel() && !usable(n)) {
        // No usable need: the bar shows full and never levels.
        length = target = kWidth;
        return;
    }
    length = std::trunc(kWidth * savedExp) / n;
    // With a need of 100, 50 saved and 100 won, length starts at 65 and target at 195.
    target = std::trunc(kWidth * static_cast<double>(exp)) / n;
    if (!canLevel()) target = std::min(target, kWidth);
}

bool ExpBar::canLevel() const { return level < maxLevel_ && usable(need()); }

bool ExpBar::step() {
    // Written as a negation so that a NaN target also comes to rest.
    if (!(target >= 0 && length < target)) {
        text = numbers(exp, need());
        canGetExit = true;
        return false;
    }
    canGetExit = false;
    length += std::clamp((target - length) / 50, 0.3, 0.8);
    bool levelled = false;
    if (length >= kWidth && target >= kWidth) {
        if (canLevel()) {
            beforeNeedExp = need();
            exp -= static_cast<int>(beforeNeedExp);
            level += 1;
            afterNeedExp = need();
            // In the same example 50 experience is left; if the next level needs 200, the new
            // target is 32.5.
            length = 0;
            // What the remaining experience fills of the new level's bar.
            target = usable(afterNeedExp) ? kWidth * exp / afterNeedExp : 0;
            if (!canLevel()) target = std::min(target, kWidth);
            ++levelUps;
            levelled = true;
        } else {
            length = target = kWidth;
        }
    }
    const double n = need();
    text = numbers(usable(n) ? std::trunc(drawnLength() * n / kWidth) : 0, n);
    return levelled;
}

int ExpBar::finish(const std::function<void()>& onLevelUp) {
    int made = 0;
    // Each step moves at least 0.3 of 130, so this ends.
    while (!canGetExit) {
        if (step()) {
            ++made;
            if (onLevelUp) onLevelUp();
        }
    }
    return made;
}
