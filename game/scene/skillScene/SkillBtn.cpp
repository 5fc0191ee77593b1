/*
 * Adapts the shared item button to the skill row by passing its picture names and overriding two
 * hooks, one for the icon's frame and one for the unlock text.
 */
#include "game/scene/skillScene/SkillBtn.h"

#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/loadout/LoadoutRules.h"
#include "game/vo/UnlockVo.h"

SkillBtn::SkillBtn(int index, std::string id, int flag, const Tables& tables, const ::Art& pictures)
    : ItemButton(index, std::move(id), flag, tables, pictures,
                 {"skill/skillBg1", "skill/skillBg2", "skill/skillBg3", "skillIcon/skillIcon", true}) {}

void SkillBtn::addFrontParts(engine::Entity& self) {
    place(self, pictures_.packAsset->getImage("skillIconFrame"), "frame", 0, 0);
}

std::string SkillBtn::unlockTextOf(const UnlockVo* unlock) const {
    // A skill without an unlock entry gets an empty text.
    return unlock ? LoadoutRules::levelUnlockText(unlock->bornLevel) : "";
}
