#pragma once

#include <functional>
#include <string>

#include "engine/core/Action.h"

class TollgateObjVo;

// The timelines of a gate's waves and of the carried soldiers'
// reinforcements, as actions run in world time by the scene's spawn runner.
class SpawnSchedule {
public:
    static constexpr double kReinforceFirst = 3.3;  // seconds before each pair
    static constexpr double kReinforceRest = 22;    // seconds after it
    static constexpr double kReinforceCd = 25;      // the HUD button's countdown

    // Why a row cannot spawn (a period of 0 or less would spawn a wave every
    // frame), or empty when it can.
    static std::string refusal(const TollgateObjVo& row);
    // Wait appear, one wave, wait interval; repeat times (-1 without end).
    // Null for a row with repeat 0, which spawns nothing.
    static engine::ActionPtr wave(const TollgateObjVo& row, std::function<void()> spawn);
    // Wait 3.3 s, a pair, wait 22 s, without end.
    static engine::ActionPtr reinforcement(std::function<void()> spawn);
};
