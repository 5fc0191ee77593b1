/*
 * Reads a weapon's rows with its own setLevelInfo, which treats two groups of columns differently.
 * Combat bonuses are replaced whole by each row, while costs and requirements keep their earlier
 * value when a column is missing.
 */
#include "game/vo/WeaponVo.h"

#include "game/util/Utils.h"

namespace {

double bonus(const CfgXML& row, const char* column) {
    double v = Utils::realReading(row.attribute(column));
    return Utils::isNaN(v) ? 0 : v;
}

bool readReal(const CfgXML& row, const char* column, double& out) {
    return Utils::readReal(row.attribute(column), out);
}

} // namespace

// Uses the protected default base constructor, so readRows runs once the object is a WeaponVo and
// reaches the override below.
WeaponVo::WeaponVo(const CfgXML& row, const std::optional<CfgXML>& levelRow) { readRows(row, levelRow); }

void WeaponVo::setLevelInfo(const std::optional<CfgXML>& maybeRow) {
    if (!maybeRow) return;
    const CfgXML& row = *maybeRow;
    readLevel(row);

    // An absent bonus becomes 0: a base atk of 10 followed by a level row without atk leaves
    // damage 0. maxHP and maxMP are not set here and keep their inherited 100.
    HP = bonus(row, "hp");
    MP = bonus(row, "mp");
    hpRec = bonus(row, "hprec");
    mpRec = bonus(row, "mprec");
    speed = bonus(row, "speed");
    viewRange = bonus(row, "viewRange");
    atkRate = bonus(row, "atkCool");
    atkRange = bonus(row, "atkRange");
    damage = bonus(row, "atk");
    defense = bonus(row, "def");
    critical = bonus(row, "crit");
    splash = bonus(row, "splash");

    double v = 0;
    // From here on a missing column changes nothing, so a base row's cost survives a level row
    // that omits it.
    readReal(row, "exp", needExp);
    readReal(row, "costCoin", costCoin);
    readReal(row, "costGold", costGold);
    if (readReal(row, "needGate", v)) needGate = Utils::toInt(v);
    if (readReal(row, "needLvl", v)) needLvl = Utils::toInt(v);
    readReal(row, "unlockCostCoin", unlockCostCoin);
    readReal(row, "unlockCostGold", unlockCostGold);
}
