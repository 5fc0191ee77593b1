/*
 * Regenerates stamina from a saved time stamp: a stamp of 0 means the clock stands, as it does at
 * the cap. The constructor first grants the steps missed while the game was closed, then a
 * one-second timer grants the rest and refreshes the countdown.
 */
#include "game/PowerCounter.h"

#include <cmath>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/Main.h"
#include "game/SaveData.h"

PowerCounter::PowerCounter(SaveData& save, int intervalSeconds, int step)
    : saveData(save), interval(intervalSeconds), power(step) {
    // With an interval and a step of 0 the catch-up loop would never end.
    if (!configured()) {
        engine::logError("stamina: interval " + std::to_string(interval) + " s and step " + std::to_string(power) +
                         " of settings 013 and 014 must both be at least 1; stamina does not regenerate");
        return;
    }
    catchUp();
    if (engine::App* app = Main::app()) app->timers().every(scope_, 1000, [this] { tick(); });
}

void PowerCounter::catchUp() {
    const double now = SaveData::nowMs();
    // A stamp in the future (the clock was set back) counts from now.
    if (saveData.powerTimeStamp > now) {
        saveData.setPowerTimeStamp(now);
        saveData.save();
        return;
    }
    const double period = interval * 1000.0;
    // However long the absence, the points caught up are one save.
    const SaveData::Batch one = saveData.batch();
    // With 300 s, step 1 and a stamp 650 s old, 10 stamina becomes 12 and the stamp is left 50 s
    // old. Reaching the cap zeroes the stamp, which ends the loop.
    while (saveData.powerTimeStamp != 0 && now - saveData.powerTimeStamp >= period) {
        saveData.power.set(saveData.power.get() + power);
        saveData.setPowerTimeStamp(saveData.powerTimeStamp + period);
        if (saveData.power.get() >= kMaxPower) {
            saveData.power.set(kMaxPower);
            saveData.setPowerTimeStamp(0);
        }
        saveData.save();
    }
}

void PowerCounter::tick() {
    if (saveData.powerTimeStamp == 0) return;
    const double now = SaveData::nowMs();
    const double period = interval * 1000.0;
    deltaTime = now - saveData.powerTimeStamp;
    // Rounds a part second up: with 298.5 s left this gives 299.
    needTime.set(std::floor((period - deltaTime) / 1000.0 + 1));
    if (deltaTime >= period) {
        const SaveData::Batch one = saveData.batch();
        saveData.power.set(saveData.power.get() + power);
        saveData.setPowerTimeStamp(now);
        saveData.save();
        if (saveData.power.get() >= kMaxPower) {
            saveData.power.set(kMaxPower);
            saveData.setPowerTimeStamp(0);
            saveData.save();
        }
    }
}
