#pragma once

#include <array>
#include <string>

#include "engine/core/Sprite.h"

namespace engine {
class Script;
class TextSprite;
}  // namespace engine
class GameContext;
class KeyboardButton;
class TextureImage;

// The dialog the gate map opens over itself for one gate: its task, its
// three stars with a marker on the next battle's difficulty and the stamina
// cost. Built hidden once per visit; updateBattle fills it for a gate.
class StartBattlePanel : public engine::Sprite {
public:
    static constexpr int kPowerCost = 6;

    explicit StartBattlePanel(GameContext& ctx);

    void onAdded() override;
    // Fills the panel for gate index g (0 to 19) and fades it in.
    void updateBattle(int g);

    // The task text's scale by its length in characters (code points).
    static double taskScale(const std::string& task);
    // Pays the battle's stamina and enters gate `gate` (1 to 20): the stamina
    // is taken only once the change is accepted. False when there is too
    // little stamina or the change was refused (logged); nothing is paid then.
    static bool enterPaidBattle(GameContext& ctx, int gate);
    // Enter on Start: the battle, or with too little stamina the shop dialog.
    void startBattle();

    int level = 0;
    engine::TextSprite* taskLabel = nullptr;
    KeyboardButton* startBtn = nullptr;
    KeyboardButton* backBtn = nullptr;
    std::array<TextureImage*, 3> stars{};
    std::array<TextureImage*, 3> starTxts{};
    TextureImage* starCur = nullptr;
    TextureImage* starCurArr = nullptr;
    engine::Script* sc = nullptr;

private:
    void setPicture(TextureImage& image, const std::string& key);

    GameContext& ctx_;
};
