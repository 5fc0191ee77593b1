/*
 * Parses each column only when it is present, so an absent one keeps its 0.
 */
#include "game/vo/UnlockVo.h"

#include "game/util/Utils.h"

UnlockVo::UnlockVo(const CfgXML& row) {
    if (auto text = row.attribute("bornGate")) bornGate = Utils::parseInt(*text);
    if (auto text = row.attribute("bornLevel")) bornLevel = Utils::parseInt(*text);
}
