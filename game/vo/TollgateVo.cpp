/*
 * Builds a gate from its own row and then from its object rows. The gate's width and lane are read
 * first because the object loop needs them to place each entry. Both award columns share one
 * reader, and an absent column leaves its three fields at 0.
 */
#include "game/vo/TollgateVo.h"

#include <cmath>

#include "game/util/Utils.h"

namespace {

// Coins, jade and experience from a three-entry list; a missing entry gives 0.
void readAward(const CfgXML& row, const char* column, int& coin, int& gold, int& exp) {
    std::optional<std::string> text = row.attribute(column);
    if (!text) return;
    std::vector<std::string> parts = Utils::split(*text);
    // Guards the index, so a list holding just 100 and 5 gives coin 100, gold 5 and exp 0.
    auto entry = [&](std::size_t i) { return i < parts.size() ? Utils::parseInt(parts[i]) : 0; };
    coin = entry(0);
    gold = entry(1);
    exp = entry(2);
}

} // namespace

TollgateVo::TollgateVo(const CfgXML& row, const CfgXMLList& objectRows) {
    gateID = row.attribute("id").value_or("");
    gateName = row.attribute("name").value_or("");
    src = row.attribute("src").value_or("");
    mapWidth = Utils::parseInt(row.attribute("mapWidth"));
    lineWay = Utils::parseInt(row.attribute("lineWay"));
    taskDesc = row.attribute("taskDesc").value_or("");
    taskType = row.attribute("taskType").value_or("");
    param1 = row.attribute("param1").value_or("");
    param2 = Utils::parseInt(row.attribute("param2"));
    timelimit = Utils::realReading(row.attribute("timelimit"));
    // Unreadable and negative limits both fall back to 0, no limit.
    if (std::isnan(timelimit) || timelimit < 0) timelimit = 0;
    readAward(row, "award", coinAward, goldAward, expAward);
    readAward(row, "awd1", firstCoinAward, firstGoldAward, firstExpAward);

    // On a map 2000 wide, an enemy x of 300 becomes 1700, while camp 1 keeps its x.
    for (const CfgXML& objectRow : objectRows) {
        TollgateObjVo item(objectRow);
        // Enemy positions count from the right end of the map.
        if (item.camp != 1) item.x = mapWidth - item.x;
        // A y of exactly 0 stands for the lane, so an entry cannot be placed at height 0 unless
        // lineWay is 0.
        if (item.y == 0) item.y = lineWay;
        itemArr.push_back(item);
    }
}
