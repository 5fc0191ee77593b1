#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Scope.h"
#include "engine/core/Signal.h"
#include "engine/services/Manifest.h"
#include "engine/services/Playback.h"
#include "game/Art.h"
#include "game/Loadout.h"
#include "game/PlatformServices.h"
#include "game/Screens.h"
#include "game/gui/FocusHolder.h"
#include "game/tables/Tables.h"

namespace engine {
class Analytics;
class AssetPack;
class Director;
}  // namespace engine
class PowerCounter;
class SaveData;
class TutorialStepsController;

// The one context of the game, an aggregate of its parts: the tables and
// their lookups (Tables), the current scene pack and the common pack with
// their sheets and the bitmap fonts (Art), the equipped items and the gate
// being played (Loadout), the screens (Screens), and beside them the save,
// the tutorial and the stamina counter. Every screen is handed it; a piece
// that needs only a part or two (a button, a row, a unit) is handed those.
class GameContext : public FocusHolder, public Tables, public Art, public Loadout {
public:
    // The platform services the save and the game-server client stand on.
    using Services = PlatformServices;

    // The full start-up, once the "menu" and "common" packs have loaded.
    GameContext(std::shared_ptr<engine::AssetPack> menuPack, std::shared_ptr<engine::AssetPack> commonPack,
                engine::Director* director, Services services);
    GameContext(std::shared_ptr<engine::AssetPack> menuPack, std::shared_ptr<engine::AssetPack> commonPack,
                engine::Director* director);
    ~GameContext() override;
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // A context with only the tables and the name lists, read from the common
    // pack's "cfg/" files: no sheets, fonts, director, sound packs, save,
    // tutorial or stamina counter. For tests and tools that need the lookups.
    static std::unique_ptr<GameContext> tablesOnly(std::shared_ptr<engine::AssetPack> commonPack);
    // The same, reading FOLDER/<key>.xml and FOLDER/name.xml (a checked-out cfg folder).
    static std::unique_ptr<GameContext> tablesOnly(const std::string& cfgFolder);

    // Empty stops the background music; any other name loops it from the current pack.
    void playBackgroundMusic(const std::string& name);
    // The running background music (empty when none).
    const engine::Playback& backgroundMusic() const { return bgMusic_; }

    // Builds curMapVo for the gate (1 to 20), sets stageTalkXml and collects
    // the battle's assets: the battle pack, the map, the gate's units and
    // their skills' effects, the heroes, the carried soldiers, weapon and skills.
    engine::Manifest collectBattleManifest(int gate = 1);

    engine::Director* director = nullptr;

    // --- long-lived members ---
    std::shared_ptr<SaveData> saveData;
    std::shared_ptr<TutorialStepsController> _tsc;
    std::shared_ptr<PowerCounter> powerCounter;


    // --- Back key ---
    bool backButtonEnabled = false;
    bool backIgnore = false;
    bool backHome = true;

    // The analytics service of the start-up; null without services.
    engine::Analytics* analytics() const { return analytics_; }
    // --- screen switching ---
    // Makers of the screens by class name (Screens::registerScreens fills
    // this map from the screens table; tests put stand-ins here). A change to
    // a screen without a maker logs "<name> not built yet" and changes nothing.
    using ScreenMaker = Screens::Maker;
    std::map<std::string, ScreenMaker> screenMakers;
    // The one owner of every change of screen and of the Back binding.
    Screens screens{*this};

    // The changes (see Screens): asked in a handler, each is applied as the
    // handler returns; `then` runs once the new screen is shown. Applied at
    // once (outside the handlers), each answers whether the new screen was
    // shown; the title's answers false when its build has already entered the
    // first battle (that battle's change stands).
    using Then = Screens::Then;
    bool enterStartScene(std::shared_ptr<engine::AssetPack> bootstrap) { return screens.enterStart(std::move(bootstrap)); }
    bool enterHomeScene(bool animate = true) { return screens.enterMenu(Screens::kHomeScene, animate); }
    bool enterHomeScene(bool animate, Then then) { return screens.enterMenu(Screens::kHomeScene, animate, std::move(then)); }
    bool enterSoldierScene(bool animate = true) { return screens.enterMenu(Screens::kSoldierScene, animate); }
    bool enterSkillScene(bool animate = true) { return screens.enterMenu(Screens::kSkillScene, animate); }
    bool enterEquipmentScene(bool animate = true) { return screens.enterMenu(Screens::kEquipmentScene, animate); }
    bool enterShopScene(bool animate = true) { return screens.enterMenu(Screens::kShopScene, animate); }
    bool enterSetupScene(bool animate = true) { return screens.enterMenu(Screens::kSetupScene, animate); }
    bool enterRankScene(bool animate = true) { return screens.enterMenu(Screens::kRankSceneTV, animate); }
    bool enterMapScene(bool animate = true) { return screens.enterMenu(Screens::kMapSceneTV, animate); }
    // Through the loading screen into the battle of the gate (1 to 20).
    bool enterBattleScene(int gate = 1, Then then = {}) { return screens.enterBattle(gate, std::move(then)); }
    // Through the loading screen of the "menu" pack back home.
    bool backToHomeScene() { return screens.backToHome(); }
    // The loading screen's pack has loaded: "HomeScene" or "GameScene".
    void loadingEndTo(const std::string& target) { screens.loadingEndTo(target); }

    // --- Back key ---
    // Re-arms the home screen's first press; its exit goes without the exit report.
    void resetBackButton() { screens.resetBackButton(); }
    // The exit window shared with the home screen: open after the first
    // Back, for 80 frame updates of the home screen.
    static bool& isExitGamePanelOpen;
    static int& exitCounter;
    static constexpr int kExitWindowUpdates = 80;
    // Forgets what every context shares: the common sheet, the button font and the exit window.
    static void resetShared();
    // One frame update of the home screen: counts the open window down and
    // re-arms the first press when it has run out.
    void exitWindowUpdate() { screens.exitWindowUpdate(); }
    // Whether a Back listener of the context is connected.
    bool backBound() const { return screens.backBound(); }

    // --- focus holder ---
    void keyboardControl(std::shared_ptr<KeyboardButtonGroup> group) override;
    std::shared_ptr<KeyboardButtonGroup> getFocusKeyboardButtonGroup() override;
    // Disposes the recorded group (it stops listening) and forgets it.
    void keyboardRelease();
    void tutKeyboardRelease();
    void setKeyboradEnabled(bool enabled);
    bool _keyboradEnabled = false;
    std::shared_ptr<KeyboardButtonGroup> mKeyboardManager;

private:
    struct TablesOnly {};
    explicit GameContext(TablesOnly) {}


    engine::Playback bgMusic_;
    engine::Analytics* analytics_ = nullptr;
    engine::Connection bKeyConnection_;
    engine::Scope scope_;  // the login's listener and the sync it sends
};
