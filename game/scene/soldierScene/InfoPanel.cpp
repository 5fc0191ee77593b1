/*
 * Shows one soldier type in the shared item panel. build creates the sprites, and readItem then
 * loads the soldier at a level into soldierVo and fills the three numbers, so it relies on build
 * having run. showPictures needs only the index.
 */
#include "game/scene/soldierScene/InfoPanel.h"

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/TextureImage.h"
#include "game/scene/loadout/CarriedPanel.h"
#include "game/util/Utils.h"
#include "game/vo/ObjectVo.h"

namespace soldierScene {

InfoPanel::InfoPanel(GameContext& ctx, CarriedPanel::Slots slots)
    : ItemInfoPanel(ctx, 490, ctx.saveData->soldierLevel, ctx.saveData->soldierUnlocked, "带兵", "收兵"),
      slots_(std::move(slots)) {}

void InfoPanel::build() {
    engine::Entity& c = *content;
    photo = static_cast<TextureImage*>(addImage(c, "soldier/photo_1", 110, 150).sprite());
    value1 = &addStat(c, "等级:", 215, 40, ctx_.infoNumFont);
    value3 = &addStat(c, "攻击:", 345, 40, ctx_.font_info_red);
    value2 = &addStat(c, "生命:", 215, 95, ctx_.font_info_red);
    addPriceLine(250, 160);
    // value5 belongs to the base class and can be null, hence the test.
    if (value5) value5->setLetterSpacing(1);
    upgradeBtn = &addButton(c, "升级", 250, 219);
    selectBtn = &addButton(c, "带兵", 395, 219);
    addEffect("effect/effect4", 16, 1, 0.8, 110, 150);

    // slots_ is emptied by the move, so a second build would have no slots to pass on.
    addCarriedPanel(
        std::move(slots_),
        CarriedPanel::Art{"soldier/soldierIcon", "soldier/panelTxt", "ui/soldierIconBg", "", true}, 615, 515);
}

ItemInfoPanel::Shown InfoPanel::readItem(const std::string& id, int level) {
    soldierVo = ctx_.getObjectData("soldier", id, level);
    // An unknown soldier or level returns an empty Shown before any text is touched.
    if (!soldierVo) return {};
    value1->setText(Utils::numberText(soldierVo->level));
    value2->setText(Utils::numberText(soldierVo->HP));
    value3->setText(Utils::numberText(soldierVo->damage));
    // The last value is a gate number, in line with Need::Gate in the scene's config; skills put a
    // hero level there.
    return {soldierVo->level, soldierVo->costCoin, soldierVo->costGold, soldierVo->needGate};
}

void InfoPanel::showPictures(int index) {
    // Pictures count from 1, so index 0 shows soldier/photo_1.
    setPicture(photo, "soldier/photo_" + std::to_string(index + 1));
}

}  // namespace soldierScene
