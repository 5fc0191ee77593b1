#pragma once

#include "engine/core/AnimValue.h"
#include "engine/core/Scope.h"

class SaveData;

// Regenerates stamina on the wall clock: one step every `interval` seconds
// while stamina is below the cap, the time the game was closed included.
class PowerCounter {
public:
    static constexpr double kMaxPower = 80;

    // Catches up on the time since the stamp, then ticks every second.
    PowerCounter(SaveData& saveData, int interval, int step);
    PowerCounter(const PowerCounter&) = delete;
    PowerCounter& operator=(const PowerCounter&) = delete;

    // Run by the timer every 1000 ms.
    void tick();

    SaveData& saveData;
    int interval;
    int power;
    // Whole seconds until the next point.
    engine::AnimValue needTime{0};
    // Milliseconds since the stamp, as of the last tick.
    double deltaTime = 0;

private:
    bool configured() const { return interval >= 1 && power >= 1; }
    void catchUp();

    engine::Scope scope_;
};
