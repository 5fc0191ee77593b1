#pragma once

#include <array>
#include <memory>
#include <vector>

#include "game/scene/MenuShell.h"

namespace engine {
class Entity;
class Sprite;
}  // namespace engine
class KeyboardButton;
class StartBattlePanel;
class TextureImage;
class TowerBtnTV;

// The gate map: twenty towers over four chapters joined by dotted roads.
// Left and Right walk the open towers (the map scrolls to the focused
// tower's chapter), Enter opens the start-battle panel, Up reaches the top bar.
class MapSceneTV : public MenuShell {
public:
    struct Point {
        double x, y;
    };
    static const std::array<std::array<Point, 5>, 4> towerPos;
    // Roads 0 to 14; roads 15 to 18 repeat roads 0 to 3.
    static const std::array<std::vector<Point>, 15> roadPos;
    static const std::vector<Point>& roadPoints(int road);

    explicit MapSceneTV(GameContext& ctx);
    ~MapSceneTV() override;

    void onAdded() override;
    // Reveals the newest road, 3.5 dots a second.
    void onUpdate(double dt) override;

    void showStartBattlePanel(int g);
    void hideStartBattlePanel();
    // Scrolls the map to chapter c (0 to 3).
    void scrollTo(int c);

    int curMap = 0;
    int mapId = 0;
    int stageId = 0;
    engine::Entity* bgContent = nullptr;
    std::array<std::array<TowerBtnTV*, 5>, 4> btnsArray{};
    std::vector<std::vector<TextureImage*>> roadPointArray;
    std::vector<TextureImage*> roadAnimArray;
    double roadPointShowCounter = 0;
    TextureImage* stageDot = nullptr;
    KeyboardButton* prevMapBtn = nullptr;
    KeyboardButton* nextMapBtn = nullptr;
    StartBattlePanel* startBattlePanel = nullptr;
    std::shared_ptr<KeyboardButtonGroup> kbg1, kbg2, kbg3;

private:
    bool daibing() const;
    void buildTowers();
    void buildGroups();
};
