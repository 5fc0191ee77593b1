/*
 * Runs the weapon row and the three actions of its panel: forge, equip and upgrade. Equipping and
 * forging check the saved flag, change the save data, adjust the panel and then emit a panel
 * signal, whose handler updates the row buttons and hands the focus back to the row. Which panel
 * buttons the keyboard can reach is worked out in checkButtonNum from the panel's flags; its
 * noFocus result also answers panelEmpty for the base class.
 */
#include "game/scene/weaponScene/EquipmentScene.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/scene/weaponScene/InfoPanel.h"
#include "game/scene/weaponScene/WeaponBtn.h"
#include "game/vo/WeaponVo.h"

namespace {

// No slot functions are set, unlike for the soldiers: the one equipped weapon is read and written
// directly as equipment1ID.
LoadoutScene::Config weaponConfig(GameContext& ctx) {
    SaveData& save = *ctx.saveData;
    LoadoutScene::Config c;
    c.ids = &SaveData::equipmentIDs;
    c.unlocks = LoadoutRules::Unlocks::Forgeable;
    c.need = LoadoutRules::Need::HeroLevel;
    c.levels = &save.equipmentLevel;
    c.flags = &save.equipmentUnlocked;
    c.upgrade = [&save](const std::string& id, int coins, int jade) {
        return save.upgradeEquipmentLevel(id, coins, jade);
    };
    c.upgradeItem = "武器升级";
    c.upgradeReason = "武器升级";
    c.place = "weaponScene";
    return c;
}

}  // namespace

EquipmentScene::EquipmentScene(GameContext& ctx) : LoadoutScene(ctx, weaponConfig(ctx)) {}

weaponScene::InfoPanel* EquipmentScene::panel() const {
    return static_cast<weaponScene::InfoPanel*>(infoPanel);
}

ItemInfoPanel& EquipmentScene::addInfoPanel(engine::Entity& screen) {
    auto& p = screen.addChild("infoPanel").add<weaponScene::InfoPanel>(ctx_);
    p.setXY(430, 150);
    return p;
}

std::unique_ptr<ItemButton> EquipmentScene::makeButton(int index, const std::string& id, int flag) {
    return std::make_unique<WeaponBtn>(index, id, flag, ctx_, ctx_);
}

// Start and target share the same x, so a weapon only travels from y 496 to 536; weapon 2 stays at
// 380 + 260 = 640 throughout.
void EquipmentScene::placeButton(ItemButton& b, int i) {
    b.setXY(380 + 130 * i, 496);
    b.setAlpha(0);
    b.btn->setButtonXY(130 * i, 496);
    b.slideIn({380.0 + 130 * i, 536, 0.1 * i, 0.3, engine::ease::elasticOut});
}

// The panel needs the weapon's own fields, so an object of another class counts as unbuildable,
// just as a missing one does.
bool EquipmentScene::buildable(const std::string& id, int level) const {
    return std::dynamic_pointer_cast<WeaponVo>(ctx_.getObjectData("weapon", id, level)) != nullptr;
}

bool EquipmentScene::marked(const std::string& id) const {
    return ctx_.saveData->get_equipment1ID() == id;
}

std::size_t EquipmentScene::preferredFocus() const {
    const std::string& equipped = ctx_.saveData->get_equipment1ID();
    for (std::size_t i = 0; i < btnArray.size(); ++i)
        if (btnArray[i]->id == equipped) return i;
    // One past the last index stands for "no equipped weapon in this row"; it must not be used to
    // index btnArray.
    return btnArray.size();
}

// All three buttons join the group at first, and checkButtonNum later narrows it to those the
// shown weapon offers. The two signals are emitted by equipItem and forgeItem.
void EquipmentScene::connectPanel() {
    weaponScene::InfoPanel& p = *panel();
    kbg2->add(*p.unlockBtn);
    kbg2->add(*p.selectBtn);
    kbg2->add(*p.upgradeBtn);
    kbg2->setFocus(*p.unlockBtn);
    p.unlockBtn->get_keyEnter().connect(scope(), [this] { forgeItem(); });
    p.selectBtn->get_keyEnter().connect(scope(), [this] { equipItem(); });
    p.upgradeBtn->get_keyEnter().connect(scope(), [this] { upgradeItem(); });
    p.sig1.connect(scope(), [this](const std::string& id) { updateWeaponBtn(id); });
    p.lockSig1.connect(scope(), [this](const std::string& id) { unlockWeaponBtn(id); });
}

void EquipmentScene::checkButtonNum() {
    weaponScene::InfoPanel& p = *panel();
    const LoadoutRules::WeaponGroup g = LoadoutRules::weaponGroup({p.ifLock, p.canSelect, p.canUpgrade});
    // Stored before the early return, so panelEmpty is up to date even when the group itself stays
    // as it is.
    noFocus = g.noFocus;
    if (g.unchanged) return;
    auto button = [&p](LoadoutRules::WeaponButton b) -> KeyboardButton& {
        switch (b) {
            case LoadoutRules::WeaponButton::Forge:
                return *p.unlockBtn;
            case LoadoutRules::WeaponButton::Equip:
                return *p.selectBtn;
            default:
                return *p.upgradeBtn;
        }
    };
    // Emptying the group first makes its order follow g.buttons alone, whatever was in it for the
    // weapon shown before.
    for (KeyboardButton* b :
         {static_cast<KeyboardButton*>(p.unlockBtn), static_cast<KeyboardButton*>(p.selectBtn),
          static_cast<KeyboardButton*>(p.upgradeBtn)})
        kbg2->remove(*b);
    for (LoadoutRules::WeaponButton b : g.buttons) kbg2->add(button(b));
    if (g.focus) kbg2->setFocus(button(*g.focus));
}

void EquipmentScene::backToRow() {
    handOver(kbg2, kbg3);
}

void EquipmentScene::updateWeaponBtn(const std::string& id) {
    for (ItemButton* b : btnArray) b->updateSelect(b->id == id);
    backToRow();
}

// The cast holds because makeButton creates nothing but WeaponBtn for this row.
void EquipmentScene::unlockWeaponBtn(const std::string& id) {
    for (ItemButton* b : btnArray)
        if (b->id == id) static_cast<WeaponBtn*>(b)->unlockWeapon();
    backToRow();
}

void EquipmentScene::equipItem() {
    weaponScene::InfoPanel& p = *panel();
    // A copy, so that the save, the panel and the signal all get the same id even if the panel
    // changes its own meanwhile.
    const std::string id = p._id;
    if (flagOf(id) != 1) return;
    ctx_.saveData->set_equipment1ID(id);
    p.equipped();
    p.sig1.emit(id);
}

void EquipmentScene::forgeItem() {
    weaponScene::InfoPanel& p = *panel();
    const std::string id = p._id;
    // Only flag 0 can be forged. The null check guards the costs read just below.
    if (flagOf(id) != 0 || !p.weaponVo) return;
    // Worked out once, so the purchase, the shortage notice and the report use the same amounts.
    const int coins = LoadoutRules::charge(p.weaponVo->unlockCostCoin);
    const int jade = LoadoutRules::charge(p.weaponVo->unlockCostGold);
    // On failure the panel and the row have not been touched yet, so there is nothing to roll
    // back.
    if (!ctx_.saveData->unlockEquipment(id, coins, jade)) {
        shortage(jade);
        return;
    }
    // The panel's flags change before the signal, because its handler already moves the focus back
    // to the row.
    p.forged();
    p.lockSig1.emit(id);
    p.refresh();
    report(LoadoutRules::itemName("武器铸造", id, levelOf(id)), "铸造", "武器铸造", coins, jade);
}

// The refresh comes first because checkButtonNum works from the panel's flags. Below the cap the
// key group is left alone and the focus stays on the upgrade button. At the cap an equipped weapon
// may have no button left, and then the row takes the focus.
void EquipmentScene::onUpgraded() {
    infoPanel->refresh();
    if (!LoadoutRules::atCap(levelOf(infoPanel->_id))) return;
    // The upgrade button is hidden now: the focus moves on from it.
    checkButtonNum();
    if (noFocus) backToRow();
}
