#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/Script.h"
#include "game/scene/loadout/ItemInfoPanel.h"

class WeaponVo;

namespace weaponScene {

// The browsed weapon: name plate, its name top to bottom, the photo that
// drops in under a glow, level, attack, crit and splash bonuses, the price
// of the next level or of the forge, and "升级", "装备" or "铸造".
class InfoPanel : public ItemInfoPanel {
public:
    static const std::array<std::string, 5> nameArr;

    explicit InfoPanel(GameContext& ctx);

    void slideShow() override;
    // The panel's flags and buttons after a forge.
    void forged();
    // The equip button goes: the weapon is the equipped one now.
    void equipped();

    std::shared_ptr<WeaponVo> weaponVo;
    bool ifLock = true;
    bool canSelect = false;
    ScaleKeyboardButton* unlockBtn = nullptr;
    // (id) after equipping and after forging.
    engine::Signal<std::string> sig1, lockSig1;

    TextureImage* weaponName = nullptr;
    TextureImage* weaponPhoto = nullptr;
    TextureImage* weaponLight = nullptr;
    engine::TextSprite* nameTxt = nullptr;
    engine::TextSprite* value1 = nullptr;
    engine::TextSprite* value2 = nullptr;
    engine::TextSprite* value3 = nullptr;
    engine::TextSprite* value4 = nullptr;

protected:
    void build() override;
    Shown readItem(const std::string& id, int level) override;
    void showPictures(int index) override;
    void setButtons() override;
    std::string costLabel() const override { return "needCostTxt"; }

private:
    engine::Script::Id drop_ = 0;
};

}  // namespace weaponScene
