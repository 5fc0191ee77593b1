#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/tables/CfgXML.h"

// Stats of one soldier, hero, building or weapon at one level, read from its
// base row and, when there is one, its level row.
class ObjectVo {
public:
    explicit ObjectVo(const CfgXML& row, const std::optional<CfgXML>& levelRow = std::nullopt);
    virtual ~ObjectVo() = default;

    ObjectVo(const ObjectVo&) = default;
    ObjectVo& operator=(const ObjectVo&) = default;

    // Reads the row's numeric columns over the current values; no row changes nothing.
    virtual void setLevelInfo(const std::optional<CfgXML>& row);

    std::string id;
    std::string playerName;
    std::string src;
    std::string icon;
    int level = 1;
    double HP = 100;
    double maxHP = 100;
    double MP = 100;
    double maxMP = 100;
    double hpRec = 0;
    double mpRec = 0;
    double speed = 250;
    double viewRange = 400;
    double atkRate = 2;
    double atkRange = 200;
    double damage = 32;
    double defense = 1;
    double critical = 0;
    double splash = 0;
    double disrupting = 100;
    double needExp = 5;
    double costCoin = -1;
    double costGold = -1;
    int needGate = -1;
    int needLvl = -1;
    bool bShoot = false;
    std::string missile;
    std::vector<int> atkTriggerArr;
    // One entry per hit frame; an entry without a value means the row gave none.
    std::vector<std::optional<int>> atkSideArr;
    std::vector<std::optional<double>> atkBonusArr;

protected:
    // Initial values only; a derived kind then calls readRows itself so that its
    // own setLevelInfo is the one applied.
    ObjectVo() = default;
    void readRows(const CfgXML& row, const std::optional<CfgXML>& levelRow);
    // The level column: an absent or unreadable lv gives level 0, -1 leaves it.
    void readLevel(const CfgXML& row);

private:
    void readIdentity(const CfgXML& row);
    void readAttackLists(const CfgXML& row);
};
