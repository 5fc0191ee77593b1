/*
 * Gives the row button its soldier pictures and words its unlock text from the gate, leaving the
 * remaining behaviour to ItemButton.
 */
#include "game/scene/soldierScene/SoldierBtn.h"

#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/loadout/LoadoutRules.h"
#include "game/vo/UnlockVo.h"

SoldierBtn::SoldierBtn(int index, std::string id, int flag, const Tables& tables, const ::Art& pictures)
    : ItemButton(
          index, std::move(id), flag, tables, pictures,
          {"soldier/soldierBg1", "soldier/soldierBg2", "soldier/soldierBg3", "soldier/soldierIcon", true}) {}

void SoldierBtn::addParts(engine::Entity& self) {
    place(self, pictures_.commonPackAsset->getImage("ui/soldierIconBg"), "iconBg", 0, 0);
    // Only a flag of -1 passes true here.
    place(self, numbered("soldier/soldierName", false, flag == -1), "name", 0, 62);
}

// A null record gives an empty text and is not dereferenced.
std::string SoldierBtn::unlockTextOf(const UnlockVo* unlock) const {
    return unlock ? LoadoutRules::gateUnlockText(unlock->bornGate) : "";
}
