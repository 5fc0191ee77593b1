/*
 * Reads one placement row as it stands, choosing a default for each missing column. TollgateVo
 * then adjusts the position, so x and y here are still the row's own numbers.
 */
#include "game/vo/TollgateObjVo.h"

#include <cmath>

#include "game/util/Utils.h"

namespace {

double realOr(const CfgXML& row, const char* column, double fallback) {
    double v = Utils::realReading(row.attribute(column));
    return std::isnan(v) ? fallback : v;
}

} // namespace

TollgateObjVo::TollgateObjVo(const CfgXML& row) {
    type = row.attribute("type").value_or("");
    id = row.attribute("id").value_or("");
    level = Utils::parseInt(row.attribute("level"));
    camp = Utils::parseInt(row.attribute("camp"));
    x = realOr(row, "x", 0);
    // A missing y becomes 0, which TollgateVo replaces with the gate's lineWay.
    y = realOr(row, "y", 0);
    interval = realOr(row, "interval", 0);
    // An unreadable facing or wave delay keeps its default.
    if (auto text = row.attribute("scaleX")) {
        double v = Utils::integerReading(*text);
        if (!std::isnan(v)) scaleX = Utils::toInt(v);
    }
    // Passing the current value as the fallback keeps the default of 3 when the text is
    // unreadable.
    if (row.attribute("appear")) appear = realOr(row, "appear", appear);
    // Parsed only when present, so an absent repeat stays -1, endless, and an absent sdNum stays
    // 1.
    if (auto text = row.attribute("repeat")) repeat = Utils::parseInt(*text);
    if (auto text = row.attribute("sdNum")) soldierNum = Utils::parseInt(*text);
}
