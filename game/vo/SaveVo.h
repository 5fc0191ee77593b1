#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/vo/LockData.h"

// The player's save model, with the values a save starts from.
class SaveVo {
public:
    // The item lists hold one entry per id of the loadout lists, level 1,
    // locked, except the first weapon, which is owned.
    SaveVo();

    double coin = 0;
    double goldIngot = 0;
    double power = 80;
    std::string heroId = "h001";
    int heroLevel = 5;
    int exp = 1;
    std::string roleName = "赵云";
    int userPortraitId = 1;
    int lastNameId = 0;
    int firstNameId = 0;
    bool soundOpen = true;
    int curMap = 0;
    // Per gate: -1 locked, 0 open, 1 to 3 stars.
    std::vector<int> gateList;
    std::string soldier1ID = "s001";
    std::string soldier2ID = "-1";
    std::string skill1ID = "e004";
    std::string skill2ID = "-1";
    std::string equipment1ID = "w001";
    std::vector<bool> heroUnlock{true, false, false};
    std::vector<LockData> soldierList;
    std::vector<LockData> skillList;
    std::vector<LockData> equipmentList;
    int curTutStep = 0;
    int lastPlayTime = 0;
    int lastEnergy = 0;

    static constexpr int kGateCount = 20;

    // The whole model as one JSON object (the item lists as arrays of objects).
    nlohmann::json toJson() const;
};
