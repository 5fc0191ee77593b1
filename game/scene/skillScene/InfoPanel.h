#pragma once

#include <memory>

#include "game/scene/loadout/CarriedPanel.h"
#include "game/scene/loadout/ItemInfoPanel.h"

class SkillVo;

namespace skillScene {

// The browsed skill: name plate, its name top to bottom, photo, level and
// description at that level, the price of the next level, "升级" and
// "选择" / "取消", and the two carried skills beside it.
class InfoPanel : public ItemInfoPanel {
public:
    // The two slots of the screen, for the carried panel.
    InfoPanel(GameContext& ctx, CarriedPanel::Slots slots);

    std::shared_ptr<SkillVo> skillVo;
    TextureImage* skillName = nullptr;
    TextureImage* photo = nullptr;
    engine::TextSprite* nameTxt = nullptr;
    engine::TextSprite* value1 = nullptr;
    engine::TextSprite* descLabel = nullptr;

protected:
    void build() override;
    Shown readItem(const std::string& id, int level) override;
    void showPictures(int index) override;

private:
    CarriedPanel::Slots slots_;
};

}  // namespace skillScene
