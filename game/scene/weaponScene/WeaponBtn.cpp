/*
 * Adapts the shared item button to weapons by giving it the weapon picture names and two texts
 * drawn from the weapon's unlock record.
 */
#include "game/scene/weaponScene/WeaponBtn.h"

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/gui/KeyboardButton.h"
#include "game/scene/loadout/LoadoutRules.h"
#include "game/vo/UnlockVo.h"

WeaponBtn::WeaponBtn(int index, std::string id, int flag, GameContext& ctx)
    : ItemButton(
          index, std::move(id), flag, ctx,
          {"weapon/weaponBtn1", "weapon/weaponBtn2", "weapon/weaponBtn3", "weapon/icon/weaponIcon", false}) {}

void WeaponBtn::addFrontParts(engine::Entity& self) {
    // Flag -1 alone gets a gate number.
    if (flag != -1) return;
    const std::shared_ptr<UnlockVo> unlock = ctx_.getUnlockData(id);
    const std::string gate = unlock ? LoadoutRules::gateNumberText(unlock->bornGate) : "";
    // A missing unlock record ends here like an empty gate text, so no child is created without
    // something to show.
    if (gate.empty()) return;
    auto& number = self.addChild("gateNumber").add<engine::TextSprite>(ctx_.infoNumFont, gate);
    number.centerAnchor();
    number.setXY(0, -btn->height * 0.5 + 22);
}

std::string WeaponBtn::unlockTextOf(const UnlockVo* unlock) const {
    return unlock ? LoadoutRules::levelUnlockText(unlock->bornLevel) : "";
}
