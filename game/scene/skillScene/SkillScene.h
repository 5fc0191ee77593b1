#pragma once

#include "game/scene/loadout/LoadoutScene.h"

namespace skillScene {
class InfoPanel;
}

// The skill screen: upgrade the five learnable skills and choose the two
// the hero carries into battle.
class SkillScene : public LoadoutScene {
public:
    explicit SkillScene(GameContext& ctx);

    skillScene::InfoPanel* panel() const;

protected:
    ItemInfoPanel& addInfoPanel(engine::Entity& screen) override;
    std::unique_ptr<ItemButton> makeButton(int index, const std::string& id, int flag) override;
    void placeButton(ItemButton& button, int i) override;
    bool buildable(const std::string& id, int level) const override;
};
