#pragma once

#include "engine/core/Component.h"

namespace engine {
class Entity;
}
class BattleUI;
class GameScene;
class KeyboardButton;
class SheetSprite;

// The window of a paused battle: resume, restart the gate for 6 stamina, or
// leave for home, one below the other, driven by the remote's keys directly.
// Laid out in stage pixels on the HUD's pause entity.
class PauseUI : public engine::Component {
public:
    static constexpr int kRestartCost = 6;

    PauseUI(GameScene& scene, const SheetSprite& assets, BattleUI& battleUI);
    ~PauseUI() override;

    void onAdded() override;
    void onRemoved() override;

    void onFuhuoClick();
    void onFuhuo1Click();
    void onFuhuo2Click();
    void selectBtn();
    void OnKeyBoardDown(const std::string& key);

    // The pause window's buttons: resume, restart, back home.
    KeyboardButton* fuhuoBtn = nullptr;
    KeyboardButton* fuhuoBtn1 = nullptr;
    KeyboardButton* fuhuoBtn2 = nullptr;
    int selectedBtnIDForPause = 0;
    engine::Entity* pauseWindow = nullptr;

private:
    GameScene& _scene;
    BattleUI& _battleUI;
    std::unique_ptr<engine::Entity> pending_;
};
