/*
 * Checks a wave row's timing and builds the repeating action sequences that call the given spawn
 * function.
 */
#include "game/battle/SpawnSchedule.h"

#include <cmath>

#include "game/vo/TollgateObjVo.h"

std::string SpawnSchedule::refusal(const TollgateObjVo& row) {
    const double period = row.appear + row.interval;
    // The negated test also refuses a NaN period, which a plain period <= 0 would let through.
    if (!(period > 0) || !std::isfinite(period))
        return "its period (appear " + std::to_string(row.appear) + " + interval " + std::to_string(row.interval) +
               ") is not above 0";
    return {};
}

engine::ActionPtr SpawnSchedule::wave(const TollgateObjVo& row, std::function<void()> spawn) {
    if (row.repeat == 0) return nullptr;
    // With appear 2, interval 5 and repeat 3, waves come at 2, 9 and 16 s. Any negative repeat
    // becomes -1.
    return engine::repeat(engine::sequence(engine::delay(row.appear), engine::call(std::move(spawn)),
                                           engine::delay(row.interval)),
                          row.repeat < 0 ? -1 : row.repeat);
}

engine::ActionPtr SpawnSchedule::reinforcement(std::function<void()> spawn) {
    return engine::repeat(engine::sequence(engine::delay(kReinforceFirst), engine::call(std::move(spawn)),
                                           engine::delay(kReinforceRest)));
}
