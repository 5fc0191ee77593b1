#pragma once

#include "game/scene/loadout/LoadoutScene.h"

namespace weaponScene {
class InfoPanel;
}

// The weapon screen: forge, upgrade and equip the hero's five spears.
class EquipmentScene : public LoadoutScene {
public:
    explicit EquipmentScene(GameContext& ctx);

    weaponScene::InfoPanel* panel() const;

    void checkButtonNum() override;
    // Moves the "selected" mark to the weapon and the focus back to the row.
    void updateWeaponBtn(const std::string& id);
    // The weapon's lock goes, and the focus back to the row.
    void unlockWeaponBtn(const std::string& id);
    // Enter on "装备" and on "铸造".
    void equipItem();
    void forgeItem();

    // The shown weapon offers no panel button: hand-overs skip the panel group.
    bool noFocus = false;

protected:
    ItemInfoPanel& addInfoPanel(engine::Entity& screen) override;
    std::unique_ptr<ItemButton> makeButton(int index, const std::string& id, int flag) override;
    void placeButton(ItemButton& button, int i) override;
    bool buildable(const std::string& id, int level) const override;
    bool marked(const std::string& id) const override;
    std::size_t preferredFocus() const override;
    void connectPanel() override;
    bool panelEmpty() const override { return noFocus; }
    void onUpgraded() override;

private:
    void backToRow();
};
