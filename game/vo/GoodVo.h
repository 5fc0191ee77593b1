#pragma once

#include <string>

#include "game/tables/CfgXML.h"

// One shop good. Each grant is -1 when the good gives none of it.
class GoodVo {
public:
    GoodVo(std::string id, std::string name, double type1, double type2, double type3, std::string src,
           std::string desc);
    // From a goods row, with the real readings of the three grants.
    explicit GoodVo(const CfgXML& row);

    std::string id;
    std::string name;
    // Coins, jade and stamina granted.
    double type1 = -1;
    double type2 = -1;
    double type3 = -1;
    std::string src;
    std::string desc;
};
