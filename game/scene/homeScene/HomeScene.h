#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/scene/MenuShell.h"

namespace engine {
class Entity;
class Script;
class Sprite;
class TextSprite;
}  // namespace engine
class KeyboardButton;
class ScaleKeyboardButton;
class SheetSprite;
class TextureImage;
namespace homeScene {
class InfoPanel;
}

// The hub: the chosen hero with his weapon, the top bar, the hero card, the
// bottom menu to the soldier, weapon and skill screens and the gate map.
// Up from the bottom menu opens the hero selection (browse with Left and
// Right, Enter chooses or unlocks), Up again reaches the top bar. It also
// counts the window in which a second Back leaves the game.
class HomeScene : public MenuShell {
public:
    static const std::array<std::string, 3> heroIdArr;

    explicit HomeScene(GameContext& ctx);
    ~HomeScene() override;

    void onAdded() override;
    void onUpdate(double dt) override;

    void showHeroPanel();
    void hideHeroPanel();
    // Shows the browsed hero: card, indicators, carousel.
    void checkHeroUnlock();

    // The hero's carousel place for a stored hero id; an unknown id is hero 1 (logged).
    static int heroIndexOf(const std::string& id);
    // The weapon's picture number 1..5 for a stored weapon id; unknown is weapon 1 (logged).
    static int weaponNumberOf(const std::string& id);
    // The jade price of hero 2: the second number of setting 008.
    static int readHero2Cost(const GameContext& ctx);

    int curHeroIndex = 0;
    int hero2Cost = 0;

    std::shared_ptr<KeyboardButtonGroup> kbg1, kbg2, kbg3;
    homeScene::InfoPanel* infoPanel = nullptr;

    struct Hero {
        engine::Entity* container = nullptr;
        TextureImage* glow = nullptr;
        SheetSprite* hero = nullptr;
        SheetSprite* weapon = nullptr;
    };
    std::array<Hero, 3> carousel;

    engine::Sprite* selectBtnContainer = nullptr;
    TextureImage* heroNameIcon = nullptr;
    TextureImage* lockIcon = nullptr;
    std::array<KeyboardButton*, 3> selectBtns{};
    TextureImage* dot = nullptr;
    ScaleKeyboardButton* selectHeroBtn = nullptr;
    KeyboardButton* unlockHeroBtn = nullptr;
    TextureImage* costGoldIcon = nullptr;
    engine::TextSprite* costText = nullptr;

    KeyboardButton* soldierBtn = nullptr;
    KeyboardButton* weaponBtn = nullptr;
    KeyboardButton* skillBtn = nullptr;
    KeyboardButton* battleBtn = nullptr;

    SheetSprite* upgradeEffect = nullptr;
    SheetSprite* heroNameEffect = nullptr;
    SheetSprite* focusEffect = nullptr;
    SheetSprite* flameA = nullptr;
    SheetSprite* flameB = nullptr;

    // The screen's runner (panel and flame A), the slides and the glows.
    engine::Script* script = nullptr;
    engine::Script* script2 = nullptr;
    engine::Script* script3 = nullptr;

private:
    std::string step() const;
    void buildCarousel(engine::Entity& screen);
    void buildSelection(engine::Entity& screen);
    void buildBottomMenu(engine::Entity& screen);
    void buildFlames(engine::Entity& screen);
    void connectGroups();
    void tutorialExtras();
    void browse(int i);
    void choose(int i);
    void showIndicators();
    void slideCarousel();
    void unlocked();
    int chosenIndex() const;
    std::unique_ptr<SheetSprite> effect(const std::string& name, double fps, const std::string& loop);

    int weaponNumber_ = 1;
    int glowTarget_ = 0;
};
