/*
 * Adds two building columns, read from the base row only, to the shared stats.
 */
#include "game/vo/BuildingVo.h"

BuildingVo::BuildingVo(const CfgXML& row, const std::optional<CfgXML>& levelRow) : ObjectVo(row, levelRow) {
    // Only the exact text "false" clears this; an absent column compares unequal and so blocks the
    // way.
    bObstruct = row.attribute("bObstruct") != "false";
    subType = row.attribute("subType").value_or("");
}
