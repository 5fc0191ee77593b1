/*
 * Shows one weapon: its texts, pictures, price and the buttons that apply to it. build creates the
 * sprites and buttons that the other methods use without null checks, so it has to come first.
 * readItem stores the weapon in weaponVo, which setButtons then needs for the forge price, so the
 * two must deal with the same weapon in that order. The flags set in setButtons, and changed by
 * forged and equipped, are what the scene reads to fill its key group.
 */
#include "game/scene/weaponScene/InfoPanel.h"

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/display/ScaleImage.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/TextureImage.h"
#include "game/util/Utils.h"
#include "game/vo/WeaponVo.h"

namespace weaponScene {

// One character per line makes the name run downwards. showPictures picks by row index, so the
// order here has to match the order of the weapon row.
const std::array<std::string, 5> InfoPanel::nameArr{"涯\n角\n枪", "蟠\n龙\n枪", "湛\n金\n枪", "青\n蒺\n枪",
                                                    "雷\n霆\n枪"};

InfoPanel::InfoPanel(GameContext& ctx)
    : ItemInfoPanel(ctx, 420, ctx.saveData->equipmentLevel, ctx.saveData->equipmentUnlocked) {}

void InfoPanel::build() {
    engine::Entity& c = *content;
    weaponLight = static_cast<TextureImage*>(addImage(c, "weapon/efc_ui_guang", 154, 20).sprite());
    weaponLight->blendMode = engine::BlendMode::Screen;
    weaponPhoto = static_cast<TextureImage*>(addImage(c, "weapon/photo/w1", -3, -24).sprite());
    weaponPhoto->setAnchor(0, 0);
    weaponPhoto->setScale(0.75);
    weaponName = static_cast<TextureImage*>(addImage(c, "weapon/name/weaponName1", 360, 22).sprite());
    // Between the name plate and the buttons at 202, which would cover a third character lower down.
    nameTxt = &addText(c, "nameTxt", ctx_.chinese1, 370, 110, 1.35);
    nameTxt->setLineSpacing(-1);
    value1 = &addStat(c, "等级:", 30, 92, ctx_.infoNumFont);
    value2 = &addStat(c, "攻击:", 170, 92, ctx_.font_info_red);
    value3 = &addStat(c, "暴击:", 30, 120, ctx_.font_info_red);
    value4 = &addStat(c, "溅射:", 170, 120, ctx_.font_info_red);
    addPriceLine(90, 160);
    // The price text is created by addPriceLine, not here, hence the check.
    if (value5) value5->setLetterSpacing(1);
    upgradeBtn = &addButton(c, "升级", 176, 202);
    // Equip and forge sit on the same spot, so forged() hides the one as it shows the other.
    selectBtn = &addButton(c, "装备", 320, 202);
    unlockBtn = &addButton(c, "铸造", 320, 202);
}

ItemInfoPanel::Shown InfoPanel::readItem(const std::string& id, int level) {
    weaponVo = std::dynamic_pointer_cast<WeaponVo>(ctx_.getObjectData("weapon", id, level));
    // For an unknown weapon weaponVo is now null, the stat texts keep their former content and a
    // default result goes back.
    if (!weaponVo) return {};
    value1->setText(Utils::numberText(weaponVo->level));
    value2->setText("+" + Utils::numberText(weaponVo->damage));
    // Bonuses are stored as fractions: 0.25 * 100 is shown as "+25%".
    value3->setText("+" + std::to_string(Utils::toInt(weaponVo->critical * 100)) + "%");
    value4->setText(std::to_string(Utils::toInt(weaponVo->splash * 100)) + "%");
    return {weaponVo->level, weaponVo->costCoin, weaponVo->costGold, weaponVo->needLvl};
}

void InfoPanel::showPictures(int index) {
    // Picture names count from 1 and the index from 0, so index 2 loads weaponName3 and w3 and
    // takes the third entry of nameArr.
    const std::string n = std::to_string(index + 1);
    setPicture(weaponName, "weapon/name/weaponName" + n);
    setPicture(weaponPhoto, "weapon/photo/w" + n);
    nameTxt->setText(nameArr[static_cast<std::size_t>(index) % nameArr.size()]);
    // Has to follow setText, since the centre depends on the size of the new text.
    nameTxt->centerAnchor();
}

// Turns the saved flag, the equipped id and the level into three flags, kept as members so that
// visibility here and keyboard access in the scene rest on the same values.
void InfoPanel::setButtons() {
    const int flag = flagOf(_id);
    const LoadoutRules::WeaponFlags f =
        LoadoutRules::weaponFlags(flag, _id == save_.get_equipment1ID(), levelOf(_id));
    ifLock = f.ifLock;
    canSelect = f.canSelect;
    canUpgrade = f.canUpgrade;
    unlockBtn->setVisible(ifLock);
    selectBtn->setVisible(canSelect);
    upgradeBtn->setVisible(canUpgrade);
    // A forgeable weapon shows what the forge costs.
    if (flag == 0 && weaponVo) {
        // Replaces the price of the next level. The coin line is switched on explicitly because it
        // may have been hidden for the weapon shown before.
        showPrice(weaponVo->unlockCostCoin, weaponVo->unlockCostGold);
        setPicture(upgradeCostTxt, costLabel());
        value5->visible = coinIcon->visible = true;
    }
}

// Sets the outcome of a forge directly, without reading the save data: no lock any more, and both
// equipping and upgrading on offer.
void InfoPanel::forged() {
    unlockBtn->setVisible(false);
    ifLock = false;
    selectBtn->setVisible(true);
    upgradeBtn->setVisible(true);
    canSelect = canUpgrade = true;
}

// The upgrade button and its flag are left as they were, since an equipped weapon can still be
// upgraded.
void InfoPanel::equipped() {
    selectBtn->setVisible(false);
    canSelect = false;
}

void InfoPanel::slideShow() {
    // Every animated value is first put back to its start, so browsing on in the middle of an
    // animation begins the next one from the same pose.
    content->sprite()->setAlpha(0);
    setAlpha(0);
    infoBg->setSize(frameWidth_, 110);
    infoBg->setXY(0, 94);
    weaponPhoto->setXY(-3, -24);
    weaponPhoto->setAlpha(0);
    weaponLight->setXY(154, 20);
    weaponLight->setScale(4);
    weaponLight->setAlpha(0.2);
    const engine::Ease e = engine::ease::quadInOut;
    content->sprite()->alpha.animateTo(1, 0.3, e);
    alpha.animateTo(1, 0.3, e);
    // The frame opens from a strip: its top goes from 94 to 0 while its height grows from 110 to
    // 270.
    infoBg->y.animateTo(0, 0.3, e);
    infoBg->height.animateTo(270, 0.3, e);

    auto* script = owner()->get<engine::Script>();
    if (!script) script = &owner()->add<engine::Script>();
    // A drop still waiting from the weapon browsed before would otherwise start in the middle of
    // this one.
    script->stop(drop_);
    TextureImage* photo = weaponPhoto;
    TextureImage* glow = weaponLight;
    // Both live below the panel's entity, which runs the script.
    drop_ = script->run(engine::sequence(engine::delay(0.7), engine::call([photo, glow] {
                                             // The frame is open at 0.3; the photo starts at 0.7
                                             // and lands at 0.7 + 0.3 = 1.0, while the glow
                                             // shrinks from scale 4 almost to nothing until 0.7 +
                                             // 1.4 = 2.1.
                                             photo->alpha.animateTo(1, 0.3, engine::ease::bounceOut);
                                             photo->x.animateTo(9, 0.3, engine::ease::bounceOut);
                                             photo->y.animateTo(-56, 0.3, engine::ease::bounceOut);
                                             glow->alpha.animateTo(1, 1.4, engine::ease::circInOut);
                                             glow->x.animateTo(169, 1.4, engine::ease::circInOut);
                                             glow->y.animateTo(-25, 1.4, engine::ease::circInOut);
                                             glow->scaleX.animateTo(0.01, 1.4, engine::ease::circInOut);
                                             glow->scaleY.animateTo(0.01, 1.4, engine::ease::circInOut);
                                         })));
}

}  // namespace weaponScene
