/*
 * Fills a unit's stats in two layers: the base row first, then the level row over it. Identity and
 * attack lists come from the base row alone, while the numeric columns go through setLevelInfo
 * once per row. That call is virtual, so a derived kind can change how the layers combine.
 */
#include "game/vo/ObjectVo.h"

#include <cmath>

#include "game/util/Utils.h"

namespace {

// The fallback serves only an absent column; a present but empty text is still split.
std::vector<std::string> listOr(const std::optional<std::string>& text, std::vector<std::string> fallback) {
    return text ? Utils::split(*text) : fallback;
}

bool readReal(const CfgXML& row, const char* column, double& out) {
    return Utils::readReal(row.attribute(column), out);
}

} // namespace

// While this constructor runs, the virtual setLevelInfo resolves to ObjectVo's own version even
// inside a derived object. A kind with an override therefore has to call readRows from its own
// constructor.
ObjectVo::ObjectVo(const CfgXML& row, const std::optional<CfgXML>& levelRow) { readRows(row, levelRow); }

void ObjectVo::readRows(const CfgXML& row, const std::optional<CfgXML>& levelRow) {
    readIdentity(row);
    readAttackLists(row);
    setLevelInfo(row);
    // Must come last so that the level's values win over those of the base row.
    setLevelInfo(levelRow);
}

void ObjectVo::readIdentity(const CfgXML& row) {
    id = row.attribute("id").value_or("");
    playerName = row.attribute("name").value_or("");
    src = row.attribute("src").value_or("");
    icon = row.attribute("icon").value_or("");
    missile = row.attribute("missile").value_or("");
    // Only the exact text "1" makes a shooter; an absent column gives false.
    bShoot = row.attribute("atkMode") == "1";
}

// The trigger list sets the length of all three arrays, and surplus sides or bonuses are dropped.
// With four triggers and no atkSide column, the three default sides serve the first three hits and
// the fourth has no value.
void ObjectVo::readAttackLists(const CfgXML& row) {
    std::vector<std::string> triggers = listOr(row.attribute("atkTrigger"), {"0"});
    std::vector<std::string> sides = listOr(row.attribute("atkSide"), {"1", "1", "1"});
    std::vector<std::string> bonuses = listOr(row.attribute("atkBonus"), {"1", "1", "1"});
    atkTriggerArr.clear();
    atkSideArr.clear();
    atkBonusArr.clear();
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        // Pushed whatever the text holds, so that index i means the same hit in all three arrays.
        atkTriggerArr.push_back(Utils::parseInt(triggers[i]));
        // A shorter side or bonus list leaves the later hit frames without a value.
        std::optional<int> side;
        if (i < sides.size()) {
            double v = Utils::integerReading(sides[i]);
            if (!std::isnan(v)) side = Utils::toInt(v);
        }
        atkSideArr.push_back(side);
        std::optional<double> bonus;
        if (i < bonuses.size()) {
            double v = Utils::realReading(bonuses[i]);
            if (!std::isnan(v)) bonus = v;
        }
        atkBonusArr.push_back(bonus);
    }
}

void ObjectVo::readLevel(const CfgXML& row) {
    int lv = Utils::parseInt(row.attribute("lv"));
    if (!Utils::isNaN(lv)) level = lv;
}

void ObjectVo::setLevelInfo(const std::optional<CfgXML>& maybeRow) {
    if (!maybeRow) return;
    const CfgXML& row = *maybeRow;
    readLevel(row);

    double v = 0;
    if (readReal(row, "hp", v)) {
        // Current and maximum health move together, and disrupting follows as a twentieth: an hp
        // of 400 gives 20. A row without hp leaves all three as they were.
        HP = maxHP = v;
        disrupting = v / 20;
    }
    if (readReal(row, "mp", v)) MP = maxMP = v;
    readReal(row, "hprec", hpRec);
    readReal(row, "mprec", mpRec);
    readReal(row, "speed", speed);
    readReal(row, "viewRange", viewRange);
    readReal(row, "atkCool", atkRate);
    readReal(row, "atkRange", atkRange);
    readReal(row, "atk", damage);
    readReal(row, "crit", critical);
    readReal(row, "splash", splash);
    readReal(row, "exp", needExp);
    // A row without a defence value takes the defence away; a given value is never copied.
    if (!readReal(row, "def", v)) defense = 0;
    readReal(row, "costCoin", costCoin);
    readReal(row, "costGold", costGold);
    // The integer fields go through v because the reader writes to a double; they are assigned
    // only when the read succeeds.
    if (readReal(row, "needGate", v)) needGate = Utils::toInt(v);
    if (readReal(row, "needLvl", v)) needLvl = Utils::toInt(v);
}
