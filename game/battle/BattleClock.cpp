#include "game/battle/BattleClock.h"

#include <cmath>

void BattleClock::tick(double dt) {
    totalDt += dt;
    dtNum += 1;
    if (totalDt < 1.0) return;
    // Whole milliseconds, halves up, then made even.
    const long ms = static_cast<long>(std::floor(totalDt / dtNum * 1000 + 0.5));
    averageDt = static_cast<double>(ms + ms % 2) / 1000;
    totalDt = 0;
    dtNum = 0;
}
