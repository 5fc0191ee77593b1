#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/tables/CfgXML.h"

// One skill at one level, from its skill row and, when there is one, its level row.
class SkillVo {
public:
    explicit SkillVo(const CfgXML& row, const std::optional<CfgXML>& levelRow = std::nullopt);

    // Reads the row's numeric columns over the current values; no row changes nothing.
    void setLevelInfo(const std::optional<CfgXML>& row);
    // The description with the level's numbers filled into its placeholders.
    std::string getDesc() const;

    std::string id;
    std::string skillName;
    std::string src;
    std::vector<std::string> srcArr;
    std::string desc;
    std::string className;
    double storeTime = 0;
    double chantTime = 0;
    int level = 1;
    double atk1 = -1;
    double atk2 = -1;
    double atk3 = -1;
    double mp = -1;
    double atkRange = -1;
    double atkPos = 0;
    double costCoin = -1;
    double costGold = -1;
    int needGate = -1;
    // Hero level needed for the next level; -1 none.
    int needlv = -1;
};
