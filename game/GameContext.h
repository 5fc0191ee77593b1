#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scope.h"
#include "engine/core/Signal.h"
#include "engine/services/Manifest.h"
#include "engine/services/Playback.h"
#include "game/Screens.h"
#include "game/gui/FocusHolder.h"
#include "game/tables/CfgXML.h"

namespace engine {
class AssetPack;
class BitmapFont;
class Component;
class Director;
class Entity;
}  // namespace engine

class MovieFactory;
class SheetSprite;
class SaveData;
class TutorialStepsController;
class PowerCounter;
class ObjectVo;
class WeaponVo;
class SkillVo;
class UnlockVo;
class TollgateVo;
namespace engine {
class KeyValueStore;
class Analytics;
class UtilsExtension;
}  // namespace engine

// The one context of the game: the current scene pack and the common pack
// with their sheets, the bitmap fonts, the parsed tables and name lists, the
// save, the tutorial and the stamina counter, the equipped items and the gate
// being played. Every screen and battle object is handed it.
class GameContext : public FocusHolder {
public:
    // A table without the row the game asks for (tips, settings, gates).
    class MissingRowError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    using Font = std::shared_ptr<engine::BitmapFont>;

    // The platform services the save and the game-server client stand on.
    // Without a store and analytics the context has no save, login or stamina counter.
    struct Services {
        engine::KeyValueStore* store = nullptr;
        engine::Analytics* analytics = nullptr;
        engine::UtilsExtension* native = nullptr;  // the device id of the login
    };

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

    // --- lookups ---
    // The table stored under the key; null for any other key.
    const CfgXML* getXML(const std::string& key) const;
    // A soldier ("soldier"), hero ("hero", a BossVo), building ("building", a
    // BuildingVo) or weapon ("weapon", a WeaponVo) at a level; level 0 takes
    // the base row alone. Null when the type's table has no such id.
    std::shared_ptr<ObjectVo> getObjectData(const std::string& type, const std::string& id, int level = 0) const;
    // Null when no skill has the id; a missing level row leaves the base row.
    std::shared_ptr<SkillVo> getSkillData(const std::string& id, int level) const;
    // Null when the unlock table has no row for the id (no id reads as "null").
    std::shared_ptr<UnlockVo> getUnlockData(const std::optional<std::string>& id) const;
    // Task text of a gate, index 0 for gate 1; throws MissingRowError.
    std::string getTollgateDescribe(int index) const;
    // The data of settings "001" to "012"; throws MissingRowError.
    std::vector<std::string> getSetting() const;
    // Family name then given name; throws std::out_of_range for an index outside its list.
    std::string getRoleName(int lastNameIndex, int firstNameIndex) const;
    // Damage rate of an attacker type against a target type; "1" when the pair has no row.
    std::string getRestrictionRate(const std::string& attackerId, const std::string& targetId) const;
    // The tip's text with each "{}" replaced by the argument; throws MissingRowError.
    std::string getPublicTipById(const std::string& id, const std::string& argument = "") const;
    // Empty stops the background music; any other name loops it from the current pack.
    void playBackgroundMusic(const std::string& name);
    // The running background music (empty when none).
    const engine::Playback& backgroundMusic() const { return bgMusic_; }

    // Builds curMapVo for the gate (1 to 20), sets stageTalkXml and collects
    // the battle's assets: the battle pack, the map, the gate's units and
    // their skills' effects, the heroes, the carried soldiers, weapon and skills.
    engine::Manifest collectBattleManifest(int gate = 1);

    // --- packs and sheets ---
    std::shared_ptr<engine::AssetPack> pack;
    std::shared_ptr<engine::AssetPack> commonPack;
    std::shared_ptr<SheetSprite> packAsset;        // sheet "menu2" of the menu pack
    std::shared_ptr<SheetSprite> commonPackAsset;  // sheet "common"
    static std::shared_ptr<SheetSprite> commonUIAsset;

    // --- fonts ---
    Font Arial;
    Font heroLevelFont;
    Font infoNumFont;
    Font infoNumGreenFont;
    Font rankNum;
    Font rankStarNum;
    Font chinese1;
    Font chineseDark;
    static Font buttonFont;
    Font font_money;
    Font font_coin_num;
    Font font_boss_hp_num;
    Font font_combo;
    Font font_exp_num;
    Font font_head_lv;
    Font font_time_green;
    Font font_portrait_star;
    Font font_info_gold;
    Font font_info_green;
    Font font_info_red;
    Font font_lv_16;
    Font font_lv_18;
    Font font_power_cost;
    Font font_qq;
    Font font_rank_num;
    Font font_rank_num_Big;
    Font font_rank_star_num;
    Font font_infoLabel;

    engine::Director* director = nullptr;

    // --- tables ---
    std::map<std::string, CfgXML> xmlMap;
    std::vector<std::string> lastNameArray;
    std::vector<std::string> firstNameArray;

    // --- long-lived members ---
    std::shared_ptr<SaveData> saveData;
    std::shared_ptr<TutorialStepsController> _tsc;
    std::shared_ptr<PowerCounter> powerCounter;

    // --- equipped items and the gate (filled by the save and the battle entry) ---
    std::shared_ptr<ObjectVo> heroVo;  // always a BossVo
    std::shared_ptr<WeaponVo> weaponVo;
    std::shared_ptr<ObjectVo> soldier1Vo;
    std::shared_ptr<ObjectVo> soldier2Vo;
    std::shared_ptr<SkillVo> skill1Vo;
    std::shared_ptr<SkillVo> skill2Vo;
    std::shared_ptr<SkillVo> skill3Vo;
    std::shared_ptr<TollgateVo> curMapVo;
    std::optional<CfgXML> stageTalkXml;

    // --- Back key ---
    bool backButtonEnabled = false;
    bool backIgnore = false;
    bool backHome = true;

    // The sheets of the current pack, each parsed once while that pack is
    // current (a new pack gets a new factory).
    MovieFactory& packFactory();
    // The analytics service of the start-up; null without services.
    engine::Analytics* analytics() const { return analytics_; }
    // The setting row with the id ("001" ...); throws MissingRowError.
    CfgXML getSettingRow(const std::string& id) const;
    // The data of one setting row; throws MissingRowError.
    std::string settingData(const std::string& id) const;

    // The seventeen tables, in loading order.
    static const std::vector<std::string>& tableKeys();

    // --- screen switching ---
    // Makers of the screens by class name (Screens::registerScreens fills
    // this map from the screens table; tests put stand-ins here). A change to
    // a screen without a maker logs "<name> not built yet" and changes nothing.
    using ScreenMaker = Screens::Maker;
    std::map<std::string, ScreenMaker> screenMakers;
    // The one owner of every change of screen and of the Back binding.
    Screens screens{*this};

    // Each answers whether the new screen was shown. The title screen is
    // shown at once, unless its build has already entered the first battle
    // (false: that battle's change stands).
    bool enterStartScene(std::shared_ptr<engine::AssetPack> bootstrap) { return screens.enterStart(std::move(bootstrap)); }
    bool enterHomeScene(bool animate = true) { return screens.enterMenu(Screens::kHomeScene, animate); }
    bool enterSoldierScene(bool animate = true) { return screens.enterMenu(Screens::kSoldierScene, animate); }
    bool enterSkillScene(bool animate = true) { return screens.enterMenu(Screens::kSkillScene, animate); }
    bool enterEquipmentScene(bool animate = true) { return screens.enterMenu(Screens::kEquipmentScene, animate); }
    bool enterShopScene(bool animate = true) { return screens.enterMenu(Screens::kShopScene, animate); }
    bool enterSetupScene(bool animate = true) { return screens.enterMenu(Screens::kSetupScene, animate); }
    bool enterRankScene(bool animate = true) { return screens.enterMenu(Screens::kRankSceneTV, animate); }
    bool enterMapScene(bool animate = true) { return screens.enterMenu(Screens::kMapSceneTV, animate); }
    // Through the loading screen into the battle of the gate (1 to 20).
    bool enterBattleScene(int gate = 1) { return screens.enterBattle(gate); }
    // Through the loading screen of the "menu" pack back home.
    bool backToHomeScene() { return screens.backToHome(); }
    // The loading screen's pack has loaded: "HomeScene" or "GameScene".
    void loadingEndTo(const std::string& target) { screens.loadingEndTo(target); }
    // The menu's sheets go with its pack (the battle's pictures come in).
    void releasePackSheets();

    // --- Back key ---
    // Re-arms the home screen's first press; its exit goes without the exit report.
    void resetBackButton() { screens.resetBackButton(); }
    // The exit window shared with the home screen: open after the first
    // Back, for 80 frame updates of the home screen.
    static bool isExitGamePanelOpen;
    static int exitCounter;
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

    // readCfg gives a cfg file's text by its name (e.g. "building.xml").
    void loadTables(const std::function<std::string(const std::string&)>& readCfg);
    void loadFonts();
    const CfgXML& table(const std::string& key) const;
    std::optional<CfgXML> firstRow(const std::string& key, const std::string& id) const;

    std::shared_ptr<MovieFactory> packFactory_;
    std::shared_ptr<MovieFactory> commonFactory_;
    engine::Playback bgMusic_;
    engine::Analytics* analytics_ = nullptr;
    engine::Connection bKeyConnection_;
    engine::Scope scope_;  // the login's listener and the sync it sends
};
