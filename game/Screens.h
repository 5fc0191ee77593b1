#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/services/Manifest.h"

namespace engine {
class AssetPack;
class Component;
class Director;
class Entity;
}  // namespace engine

class GameContext;
class KeyboardButtonGroup;

// How a screen answers Back outside the tutorial (in the tutorial Back is swallowed everywhere).
enum class BackPolicy {
    Device,   // no listener: the device has the key (preload, title)
    Exit,     // press twice within the window to leave the game (home)
    Home,     // close an open dialog, else back home with a fade (the sub-screens)
    Swallow,  // consumed (the loading screens; the battle's HUD listens beside it)
    Keep,     // what the screen before set stays (the battle keeps its loading screen's)
};

// What a change hands the screen it builds, beyond the context.
struct ScreenArgs {
    std::shared_ptr<engine::AssetPack> bootstrap;  // the title's pack
    std::optional<engine::Manifest> manifest;      // a loading screen that starts loading by itself
    std::string target;                            // the screen a loading screen leads to
};

// The screens of the game and the one owner of a change of screen: ask,
// build the new screen, show it, let the old one go, bind Back. Every screen
// is a row of one table; a screen joins the game with its class and its row.
class Screens {
public:
    using Maker = std::function<std::unique_ptr<engine::Component>(GameContext&)>;

    struct Row {
        const char* name;
        // Null for the preload screen, which start-up builds before any context.
        Maker make;
        BackPolicy back;
        // Menu screens lay out in 1280x720 units on the 960x540 stage (a sprite at 0.75).
        bool menuScale;
        // Built even where the context's screens are not registered (the title
        // and the loading screens: the change itself needs them).
        bool always;
    };

    static constexpr const char* kPreloadScene = "PreloadScene";
    static constexpr const char* kStartScene = "StartScene";
    static constexpr const char* kLoadingScene = "LoadingScene";
    static constexpr const char* kHomeScene = "HomeScene";
    static constexpr const char* kSoldierScene = "SoldierScene";
    static constexpr const char* kSkillScene = "SkillScene";
    static constexpr const char* kEquipmentScene = "EquipmentScene";
    static constexpr const char* kShopScene = "ShopScene";
    static constexpr const char* kSetupScene = "SetupScene";
    static constexpr const char* kRankSceneTV = "RankSceneTV";
    static constexpr const char* kMapSceneTV = "MapSceneTV";
    static constexpr const char* kGameScene = "GameScene";

    // Every screen of the game, one row each.
    static const std::vector<Row>& table();
    // The row of a screen; throws std::invalid_argument for a name not in the table.
    static const Row& row(const std::string& name);
    // Puts the maker of every row that has one on the context (start-up and the tests).
    static void registerScreens(GameContext& ctx);
    // The maker of a screen whose component is built from the context alone.
    template <class Screen>
    static Maker maker() {
        return
            [](GameContext& c) -> std::unique_ptr<engine::Component> { return std::make_unique<Screen>(c); };
    }
    // Shows the preload screen, built by start-up before there is a context.
    static void showPreload(engine::Director& director, const std::function<void(engine::Entity&)>& fill);

    explicit Screens(GameContext& ctx) : ctx_(ctx) {}
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // The arguments of the change being built (what its maker reads).
    const ScreenArgs& args() const { return args_; }

    // What a caller does once its change is applied and the new screen shown;
    // never when the build fails or another change takes its place.
    using Then = std::function<void()>;

    // The changes. One asked during a handler of the loop (a key, the
    // pointer, a timer, a posted task, the frame's update) is applied as that
    // handler returns, before anything else is delivered: the handler still
    // sees its own screen. Of two asked before then, the last is the one
    // applied. Asked outside the handlers (start-up, tests), a change is
    // applied at once. Each answers false for a change that cannot be made
    // (no such screen built yet) or, applied at once, that did not show its
    // screen; a change that waits answers true.
    bool enterStart(std::shared_ptr<engine::AssetPack> bootstrap);
    bool enterMenu(const std::string& name, bool animate, Then then = {});
    bool enterBattle(int gate, Then then = {});
    bool backToHome();
    void loadingEndTo(const std::string& target);
    // A change asked and not applied yet.
    bool changeWaiting() const { return asked_.has_value(); }

    // --- Back key ---
    void bindBack();
    void resetBackButton();
    void exitWindowUpdate();
    bool backBound() const { return backConnection_.connected(); }

private:
    // What a change keeps of the screen it leaves until the new one is shown:
    // its recorded group (or its open dialog's) and its open dialog.
    struct Leaving {
        std::shared_ptr<KeyboardButtonGroup> group, dialog;
    };
    enum class Outcome { Failed, HandedOver, Shown };
    struct Asked {
        std::function<Outcome()> apply;
        Then then;
    };

    const Maker* maker(const std::string& name) const;
    // Records a change; applies it at once outside the loop's handlers (its outcome).
    std::optional<Outcome> ask(Asked asked);
    // Applies the changes asked, one after the other, until none waits.
    Outcome applyAsked();
    // Applies the change asked and runs its continuation once it is shown.
    Outcome applyOne();
    // The change sequence. A change asked while the screen is built takes
    // its place. beforeShow runs once the screen is built and has not been
    // replaced; shown once it is shown and Back is bound.
    Outcome change(const Row& row, const Maker& make, bool animate, ScreenArgs args,
                   const std::function<void()>& beforeShow = {},
                   const std::function<void(engine::Component&)>& shown = {});
    // Empties the focus holder for the new screen; the old group keeps listening.
    Leaving beginChange();
    // The new screen is shown: the old screen's dialog and group go.
    void finishChange(Leaving& old);
    // The new screen failed to build: its groups and dialog go, the old ones stay.
    void undoChange(Leaving& old);
    void show(std::unique_ptr<engine::Entity> scene, bool animate);
    void setPolicy(BackPolicy policy);
    void armFirstPress(bool reportExit);
    void setBack(std::function<void()> fn);

    GameContext& ctx_;
    ScreenArgs args_;
    engine::Connection backConnection_;
    std::optional<Asked> asked_;
    bool applying_ = false;
    // Expires with the owner: a change put off to the end of a handler finds it gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
