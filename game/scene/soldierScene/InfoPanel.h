#pragma once

#include <memory>

#include "game/scene/loadout/CarriedPanel.h"
#include "game/scene/loadout/ItemInfoPanel.h"

class ObjectVo;

namespace soldierScene {

// The browsed soldier type: photo, level, life and attack, the price of the
// next level, "升级" and "带兵" / "收兵", and the two carried soldiers beside it.
class InfoPanel : public ItemInfoPanel {
public:
    // The two slots of the screen, for the carried panel.
    InfoPanel(GameContext& ctx, CarriedPanel::Slots slots);

    std::shared_ptr<ObjectVo> soldierVo;
    TextureImage* photo = nullptr;
    engine::TextSprite* value1 = nullptr;
    engine::TextSprite* value2 = nullptr;
    engine::TextSprite* value3 = nullptr;

protected:
    void build() override;
    Shown readItem(const std::string& id, int level) override;
    void showPictures(int index) override;

private:
    CarriedPanel::Slots slots_;
};

}  // namespace soldierScene
