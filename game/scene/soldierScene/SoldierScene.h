#pragma once

#include <vector>

#include "engine/core/Signal.h"
#include "game/scene/loadout/LoadoutScene.h"

namespace soldierScene {
class InfoPanel;
}

// The soldier screen: upgrade the three soldier types and choose the two
// that march into battle. At the tutorial step "YINGMING3" it teaches the
// carry button.
class SoldierScene : public LoadoutScene {
public:
    explicit SoldierScene(GameContext& ctx);
    ~SoldierScene() override;

    // The tutorial's key handler.
    void OnKeyBoardDown(const std::string& key);

    soldierScene::InfoPanel* panel() const;
    int tutStep = 1;
    std::vector<engine::Connection> keySignalConArr;

protected:
    ItemInfoPanel& addInfoPanel(engine::Entity& screen) override;
    std::unique_ptr<ItemButton> makeButton(int index, const std::string& id, int flag) override;
    void placeButton(ItemButton& button, int i) override;
    bool buildable(const std::string& id, int level) const override;
    void afterBuild() override;
    bool handOverBlocked() const override;

private:
    bool inTutorial() const;
    void tutorialStep(bool byMask = false);
};
