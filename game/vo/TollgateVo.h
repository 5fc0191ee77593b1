/*
 * Plain data for one gate: scalar fields for its map, task and awards, plus a list of
 * TollgateObjVo held by value, so copying a gate copies its entries with it.
 */
#pragma once

#include <string>
#include <vector>

#include "game/tables/CfgXML.h"
#include "game/vo/TollgateObjVo.h"

// One gate and everything it places on the battlefield.
class TollgateVo {
public:
    // explicit keeps a bare row from turning into a gate unnoticed.
    explicit TollgateVo(const CfgXML& row, const CfgXMLList& objectRows = CfgXMLList());

    std::string gateID;
    std::string gateName;
    std::string src;
    int mapWidth = 0;
    int lineWay = 0;
    std::string taskDesc;
    std::string taskType;
    std::string param1;
    int param2 = 0;
    // Seconds; 0 means no limit.
    double timelimit = 0;
    int coinAward = 0;
    int goldAward = 0;
    int expAward = 0;
    int firstCoinAward = 0;
    int firstGoldAward = 0;
    int firstExpAward = 0;
    std::vector<TollgateObjVo> itemArr;
};
