/*
 * Builds a skill from its base row and lays the level row's numbers over it. Texts and times are
 * read once in the constructor, while setLevelInfo can be called again to move the same object to
 * another level. getDesc fills in the numbers at each call, so its text follows the current level.
 */
#include "game/vo/SkillVo.h"

#include <string_view>

#include "game/util/Utils.h"

namespace {

bool readReal(const CfgXML& row, const char* column, double& out) {
    return Utils::readReal(row.attribute(column), out);
}

// The search resumes after the inserted value, so inserted text is never scanned again. A value
// containing its own placeholder would otherwise be replaced without end.
void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    std::size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        at += value.size();
    }
}

} // namespace

SkillVo::SkillVo(const CfgXML& row, const std::optional<CfgXML>& levelRow) {
    id = row.attribute("id").value_or("");
    skillName = row.attribute("name").value_or("");
    src = row.attribute("src").value_or("");
    // An empty src leaves srcArr empty whatever splitting an empty text would give.
    if (!src.empty()) srcArr = Utils::split(src);
    desc = row.attribute("desc").value_or("");
    className = row.attribute("classname").value_or("");
    storeTime = Utils::realReading(row.attribute("storeTime"));
    chantTime = Utils::realReading(row.attribute("chantTime"));
    setLevelInfo(row);
    // Runs after the base row, so a column present in both takes the level's number.
    setLevelInfo(levelRow);
}

void SkillVo::setLevelInfo(const std::optional<CfgXML>& maybeRow) {
    if (!maybeRow) return;
    const CfgXML& row = *maybeRow;
    int lv = Utils::parseInt(row.attribute("lv"));
    if (!Utils::isNaN(lv)) level = lv;

    readReal(row, "atk1", atk1);
    readReal(row, "atk2", atk2);
    readReal(row, "atk3", atk3);
    readReal(row, "mp", mp);
    // This column is spelt all in lower case, unlike the atkRange column that ObjectVo reads.
    readReal(row, "atkrange", atkRange);
    readReal(row, "atkpos", atkPos);
    readReal(row, "costCoin", costCoin);
    readReal(row, "costGold", costGold);
    double v = 0;
    if (readReal(row, "needGate", v)) needGate = Utils::toInt(v);
    if (readReal(row, "needLvl", v)) needlv = Utils::toInt(v);
}

std::string SkillVo::getDesc() const {
    // Works on a copy, since desc must keep its placeholders for the next level. With atk1 at 30,
    // "{atk1}" becomes 30; a name not replaced below stays in the text as written.
    std::string text = desc;
    replaceAll(text, "{atk1}", Utils::numberText(atk1));
    replaceAll(text, "{atk2}", Utils::numberText(atk2));
    replaceAll(text, "{atk3}", Utils::numberText(atk3));
    replaceAll(text, "{atkpos}", Utils::numberText(atkPos));
    replaceAll(text, "{atkrange}", Utils::numberText(atkRange));
    return text;
}
