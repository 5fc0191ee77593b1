/*
 * Takes the special-skill text from the base row alone, so a level row cannot change it.
 */
#include "game/vo/BossVo.h"

BossVo::BossVo(const CfgXML& row, const std::optional<CfgXML>& levelRow) : ObjectVo(row, levelRow) {
    strDazhao = row.attribute("dazhao").value_or("");
}
