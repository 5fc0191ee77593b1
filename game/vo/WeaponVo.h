#pragma once

#include "game/vo/ObjectVo.h"

// A weapon: its stats are bonuses the hero adds to its own. A later row
// replaces the bonuses of an earlier one whole.
class WeaponVo : public ObjectVo {
public:
    explicit WeaponVo(const CfgXML& row, const std::optional<CfgXML>& levelRow = std::nullopt);

    void setLevelInfo(const std::optional<CfgXML>& row) override;

    // Coins and jade to forge the weapon; -1 means that currency is not charged.
    double unlockCostCoin = -1;
    double unlockCostGold = -1;
};
