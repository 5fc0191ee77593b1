#pragma once

#include "game/vo/ObjectVo.h"

// A castle, barricade or tower placed in a gate.
class BuildingVo : public ObjectVo {
public:
    explicit BuildingVo(const CfgXML& row, const std::optional<CfgXML>& levelRow = std::nullopt);

    std::string subType;
    // Blocks the way of enemy units.
    bool bObstruct = true;
};
