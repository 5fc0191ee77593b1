/*
 * Shows one skill in the shared item panel. build creates the sprites and keeps pointers to them,
 * readItem loads the skill at a level into skillVo and writes its texts, and showPictures swaps
 * the pictures and takes the name from that same skillVo. So build has to run first, and readItem
 * before showPictures, or the name would be that of the skill shown before.
 */
#include "game/scene/skillScene/InfoPanel.h"

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/TextureImage.h"
#include "game/scene/loadout/CarriedPanel.h"
#include "game/util/Utils.h"
#include "game/vo/SkillVo.h"

namespace skillScene {

InfoPanel::InfoPanel(GameContext& ctx, CarriedPanel::Slots slots)
    : ItemInfoPanel(ctx, 650, ctx.saveData->skillLevel, ctx.saveData->skillUnlocked, "选择", "取消"),
      slots_(std::move(slots)) {}

void InfoPanel::build() {
    engine::Entity& c = *content;
    skillName = static_cast<TextureImage*>(addImage(c, "skill/name/name1", 51, 86).sprite());
    nameTxt = &addText(c, "nameTxt", ctx_.chinese1, 51, 86, 1.3);
    nameTxt->setAlign(engine::TextAlign::Center);
    photo = static_cast<TextureImage*>(addImage(c, "skill/photo_1", 190, 140).sprite());
    value1 = &addStat(c, "等级:", 300, 30, ctx_.font_info_red);
    descLabel = &addText(c, "descLabel", ctx_.chineseDark, 300, 75, 0.75);
    descLabel->setWrapWidth(340);
    descLabel->setLineSpacing(2);
    addPriceLine(380, 170);
    upgradeBtn = &addButton(c, "升级", 410, 220);
    selectBtn = &addButton(c, "选择", 552, 220);
    addEffect("effect/effect5", 40, 0.8, 1, 190, 140);

    // The slots wait in slots_ from the constructor until here and are moved out, so build can
    // serve only once per panel.
    addCarriedPanel(std::move(slots_),
                    CarriedPanel::Art{"skillIcon/skillIcon", "skill/panelTxt", "", "skillIconFrame"}, 765,
                    665);
}

ItemInfoPanel::Shown InfoPanel::readItem(const std::string& id, int level) {
    skillVo = ctx_.getSkillData(id, level);
    // With no data for this id and level the level and description keep their former text.
    if (!skillVo) return {};
    value1->setText(Utils::numberText(skillVo->level));
    descLabel->setText(skillVo->getDesc());
    return {skillVo->level, skillVo->costCoin, skillVo->costGold, skillVo->needlv};
}

void InfoPanel::showPictures(int index) {
    // The index counts from 0 and the pictures from 1: index 2 shows skill/photo_3.
    const std::string n = std::to_string(index + 1);
    setPicture(skillName, "skill/name/name" + n);
    setPicture(photo, "skill/photo_" + n);
    nameTxt->setText(LoadoutRules::verticalName(skillVo ? skillVo->skillName : ""));
    nameTxt->centerAnchor();
}

}  // namespace skillScene
