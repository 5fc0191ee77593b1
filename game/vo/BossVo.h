#pragma once

#include "game/vo/ObjectVo.h"

// A hero or an enemy general.
class BossVo : public ObjectVo {
public:
    explicit BossVo(const CfgXML& row, const std::optional<CfgXML>& levelRow = std::nullopt);

    // "dazhao", special moves: comma-separated ids of an enemy general's
    // special skills; empty for the player's heroes.
    std::string strDazhao;
};
