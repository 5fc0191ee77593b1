/*
 * Puts the gate number on a locked weapon's button and words its unlock text from the hero level,
 * where the soldier button uses the gate.
 */
#include "game/scene/weaponScene/WeaponBtn.h"

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/gui/KeyboardButton.h"
#include "game/scene/loadout/LoadoutRules.h"
#include "game/tables/Tables.h"
#include "game/vo/UnlockVo.h"

WeaponBtn::WeaponBtn(int index, std::string id, int flag, const Tables& tables, const ::Art& pictures)
    : ItemButton(
          index, std::move(id), flag, tables, pictures,
          {"weapon/weaponBtn1", "weapon/weaponBtn2", "weapon/weaponBtn3", "weapon/icon/weaponIcon", false}) {}

void WeaponBtn::addFrontParts(engine::Entity& self) {
    if (flag != -1) return;
    const std::shared_ptr<UnlockVo> unlock = tables_.getUnlockData(id);
    // A missing record and a gate without a number text both end up empty, and then no text sprite
    // is created.
    const std::string gate = unlock ? LoadoutRules::gateNumberText(unlock->bornGate) : "";
    if (gate.empty()) return;
    auto& number = self.addChild("gateNumber").add<engine::TextSprite>(pictures_.infoNumFont, gate);
    number.centerAnchor();
    // Keeps the number 22 inside the button's edge at any height: for 120 it is -60 + 22 = -38.
    number.setXY(0, -btn->height * 0.5 + 22);
}

std::string WeaponBtn::unlockTextOf(const UnlockVo* unlock) const {
    return unlock ? LoadoutRules::levelUnlockText(unlock->bornLevel) : "";
}
