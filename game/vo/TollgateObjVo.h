#pragma once

#include <string>

#include "game/tables/CfgXML.h"

// One building or spawn entry of a gate, as written in its row; the gate
// turns x and y into map positions.
class TollgateObjVo {
public:
    explicit TollgateObjVo(const CfgXML& row);

    std::string type;
    std::string id;
    int level = 0;
    int camp = 0;
    double x = 0;
    double y = 0;
    // Facing of a building: 1, or -1 for mirrored.
    double scaleX = 1;
    // Seconds to wait after each wave.
    double interval = 0;
    // Seconds to wait before each wave.
    double appear = 3;
    // Number of waves; -1 endless.
    int repeat = -1;
    int soldierNum = 1;
};
