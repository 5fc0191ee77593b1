#include "game/Screens.h"

#include <stdexcept>
#include <utility>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Director.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/services/Analytics.h"
#include "engine/services/AssetPack.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/TutorialStepsController.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"
#include "game/scene/LoadingScene.h"
#include "game/scene/Prompt.h"
#include "game/scene/StartScene.h"
#include "game/scene/homeScene/HomeScene.h"
#include "game/scene/mapScene/MapSceneTV.h"
#include "game/scene/rankScene/RankSceneTV.h"
#include "game/scene/settingScene/SetupScene.h"
#include "game/scene/shopScene/ShopScene.h"
#include "game/scene/skillScene/SkillScene.h"
#include "game/scene/soldierScene/SoldierScene.h"
#include "game/scene/weaponScene/EquipmentScene.h"
#include "game/util/NativeUtils.h"
#include "game/util/Utils.h"

namespace {

constexpr double kFadeSeconds = 0.3;

engine::Keyboard* keyboard() {
    return Main::app() ? &Main::app()->keyboard() : nullptr;
}

std::unique_ptr<engine::Component> makeStart(GameContext& c) {
    return std::make_unique<StartScene>(c, c.screens.args().bootstrap);
}

std::unique_ptr<engine::Component> makeLoading(GameContext& c) {
    const ScreenArgs& args = c.screens.args();
    return std::make_unique<LoadingScene>(c, args.manifest, args.target);
}

}  // namespace

// A screen joins the game with its class and one row here.
const std::vector<Screens::Row>& Screens::table() {
    static const std::vector<Row> rows = {
        {kPreloadScene, nullptr, BackPolicy::Device, true, true},
        {kStartScene, makeStart, BackPolicy::Device, true, true},
        {kLoadingScene, makeLoading, BackPolicy::Swallow, true, true},
        {kHomeScene, maker<HomeScene>(), BackPolicy::Exit, true, false},
        {kSoldierScene, maker<SoldierScene>(), BackPolicy::Home, true, false},
        {kSkillScene, maker<SkillScene>(), BackPolicy::Home, true, false},
        {kEquipmentScene, maker<EquipmentScene>(), BackPolicy::Home, true, false},
        {kShopScene, maker<ShopScene>(), BackPolicy::Home, true, false},
        {kSetupScene, maker<SetupScene>(), BackPolicy::Home, true, false},
        {kRankSceneTV, maker<RankSceneTV>(), BackPolicy::Home, true, false},
        {kMapSceneTV, maker<MapSceneTV>(), BackPolicy::Home, true, false},
        // The battle is a sprite at scale 1 of its own.
        {kGameScene, maker<GameScene>(), BackPolicy::Keep, false, false},
    };
    return rows;
}

const Screens::Row& Screens::row(const std::string& name) {
    for (const Row& r : table())
        if (name == r.name) return r;
    throw std::invalid_argument("no screen \"" + name + "\" in the screens table");
}

void Screens::registerScreens(GameContext& ctx) {
    for (const Row& r : table())
        if (r.make && !r.always) ctx.screenMakers[r.name] = r.make;
}

void Screens::showPreload(engine::Director& director, const std::function<void(engine::Entity&)>& fill) {
    const Row& preload = row(kPreloadScene);
    auto scene = std::make_unique<engine::Entity>(preload.name);
    if (preload.menuScale) scene->add<engine::Sprite>().setScale(0.75);
    fill(*scene);
    Main::runningApp().screenShown(scene->name);
    director.unwindToScene(std::move(scene));
}

Screens::~Screens() {
    backConnection_.disconnect();
}

const Screens::Maker* Screens::maker(const std::string& name) const {
    const auto it = ctx_.screenMakers.find(name);
    if (it != ctx_.screenMakers.end() && it->second) return &it->second;
    const Row& r = row(name);
    if (r.always && r.make) return &r.make;
    engine::logWarn(name + " not built yet: the screen stays as it is");
    return nullptr;
}

void Screens::show(std::unique_ptr<engine::Entity> scene, bool animate) {
    if (!ctx_.director) throw std::logic_error("GameContext: no director to show " + scene->name);
    Main::runningApp().screenShown(scene->name);
    if (animate) {
        ctx_.director->unwindToScene(std::move(scene),
                                     engine::Director::Fade{kFadeSeconds, engine::ease::quadOut});
    } else {
        ctx_.director->unwindToScene(std::move(scene));
    }
}

Screens::Leaving Screens::beginChange() {
    Leaving old{std::move(ctx_.mKeyboardManager), Prompt::isPanelOpen ? Prompt::dialogGroup() : nullptr};
    ctx_.mKeyboardManager.reset();
    return old;
}

void Screens::finishChange(Leaving& old) {
    // A dialog still open goes with the screen under it: left up, it would
    // hand the focus back to that screen's disposed group.
    if (old.dialog && Prompt::isPanelOpen && Prompt::dialogGroup() == old.dialog) Prompt::dismissPanel();
    if (old.group && old.group != ctx_.mKeyboardManager) old.group->dispose();
    old = {};
}

void Screens::undoChange(Leaving& old) {
    // A dialog or a group of the half-built screen goes; the old screen's come back.
    if (Prompt::isPanelOpen && Prompt::dialogGroup() != old.dialog) Prompt::dismissPanel();
    if (ctx_.mKeyboardManager && ctx_.mKeyboardManager != old.group) ctx_.mKeyboardManager->dispose();
    ctx_.mKeyboardManager = std::move(old.group);
    old = {};
}

std::optional<Screens::Outcome> Screens::ask(Asked asked) {
    const bool scheduled = asked_.has_value() || applying_;
    // The last ask before the change is applied is the one applied.
    asked_ = std::move(asked);
    if (scheduled) return std::nullopt;
    if (!engine::Dispatch::running()) return applyAsked();
    std::weak_ptr<int> life = life_;
    engine::Dispatch::afterward([this, life] {
        if (!life.expired()) applyAsked();
    });
    return std::nullopt;
}

Screens::Outcome Screens::applyAsked() {
    if (!asked_) return Outcome::Failed;
    applying_ = true;
    Outcome first = Outcome::Failed;
    try {
        first = applyOne();
        // A continuation may ask for the next change.
        while (asked_) applyOne();
    } catch (...) {
        applying_ = false;
        asked_.reset();
        throw;
    }
    applying_ = false;
    return first;
}

Screens::Outcome Screens::applyOne() {
    Asked asked = std::move(*asked_);
    asked_.reset();
    const Outcome outcome = asked.apply();
    if (outcome == Outcome::Shown && asked.then) asked.then();
    return outcome;
}

Screens::Outcome Screens::change(const Row& row, const Maker& make, bool animate, ScreenArgs args,
                                 const std::function<void()>& beforeShow,
                                 const std::function<void(engine::Component&)>& shown) {
    Leaving old = beginChange();
    auto scene = std::make_unique<engine::Entity>(row.name);
    if (row.menuScale) scene->add<engine::Sprite>().setScale(0.75);
    engine::Component* screen = nullptr;
    // The screen builds itself and records its first focus group here.
    try {
        args_ = std::move(args);
        std::unique_ptr<engine::Component> built = make(ctx_);
        args_ = {};
        screen = &scene->add(std::move(built));
    } catch (const std::exception& e) {
        args_ = {};
        engine::logError(std::string("screen ") + row.name + " could not be built: " + e.what() +
                         "; the screen stays as it is");
        undoChange(old);
        // A change the broken build asked for is applied all the same.
        if (asked_) applyOne();
        return Outcome::Failed;
    }
    // The screen asked for another while it was built: that one is shown in
    // its place, with this one's focus group as the group it leaves.
    if (asked_ && applyOne() != Outcome::Failed) {
        finishChange(old);
        return Outcome::HandedOver;
    }
    if (beforeShow) beforeShow();
    show(std::move(scene), animate);
    finishChange(old);
    setPolicy(row.back);
    if (shown) shown(*screen);
    return Outcome::Shown;
}

bool Screens::enterStart(std::shared_ptr<engine::AssetPack> bootstrap) {
    const Maker make = *maker(kStartScene);
    auto apply = [this, make, bootstrap = std::move(bootstrap)] {
        ScreenArgs args;
        args.bootstrap = bootstrap;
        // At "GAOJI" the title's build enters the first battle: the loading
        // screen is shown in its place.
        return change(row(kStartScene), make, false, std::move(args));
    };
    const auto outcome = ask({std::move(apply), [this] { ctx_.playBackgroundMusic("sound/homeBg"); }});
    return !outcome || *outcome == Outcome::Shown;
}

bool Screens::enterMenu(const std::string& name, bool animate, Then then) {
    const Maker* found = maker(name);
    if (!found) return false;
    auto apply = [this, name, make = *found, animate] { return change(row(name), make, animate, {}); };
    const auto outcome = ask({std::move(apply), std::move(then)});
    return !outcome || *outcome != Outcome::Failed;
}

bool Screens::enterBattle(int gate, Then then) {
    if (!maker(kGameScene)) return false;
    // The gate's assets are collected when the change is asked, so a gate
    // that is not in the tables throws to the caller; the loading screen is
    // built before anything is let go, so one that cannot be built leaves
    // the current screen whole.
    auto apply = [this, manifest = ctx_.collectBattleManifest(gate), make = *maker(kLoadingScene)] {
        ScreenArgs args;
        args.target = kGameScene;
        const auto beforeShow = [this] {
            ctx_.playBackgroundMusic("");
            if (ctx_.pack) ctx_.pack->release();
        };
        const auto shown = [this, &manifest](engine::Component& loading) {
            // The menu's sheets go with its pack, before the battle's pictures
            // come in; the way home makes them again.
            ctx_.releasePackSheets();
            if (auto* screen = dynamic_cast<LoadingScene*>(&loading)) screen->loadManifest(manifest);
        };
        return change(row(kLoadingScene), make, false, std::move(args), beforeShow, shown);
    };
    const auto outcome = ask({std::move(apply), std::move(then)});
    return !outcome || *outcome != Outcome::Failed;
}

bool Screens::backToHome() {
    if (!maker(kHomeScene)) return false;
    auto apply = [this, make = *maker(kLoadingScene)] {
        // The battle pack of now: the loading screen replaces `pack` once it has loaded.
        const std::shared_ptr<engine::AssetPack> battlePack = ctx_.pack;
        ScreenArgs args;
        args.manifest = engine::Manifest::fromPack(Utils::assetList(), "menu");
        args.target = kHomeScene;
        return change(row(kLoadingScene), make, false, std::move(args), {},
                      [&battlePack](engine::Component&) {
                          if (battlePack) battlePack->release();
                      });
    };
    const auto outcome = ask({std::move(apply), {}});
    return !outcome || *outcome != Outcome::Failed;
}

void Screens::loadingEndTo(const std::string& target) {
    if (target == kHomeScene) {
        if (!maker(kHomeScene)) return;
        ctx_.packAsset = std::shared_ptr<SheetSprite>(ctx_.packFactory().getMovie("menu2"));
        enterMenu(kHomeScene, true, [this] { ctx_.playBackgroundMusic("sound/homeBg"); });
    } else if (target == kGameScene) {
        // The battle itself: a plain change to its row.
        enterMenu(kGameScene, false);
    } else {
        ctx_.keyboardRelease();
    }
}

// --- Back key ---

void Screens::setPolicy(BackPolicy policy) {
    switch (policy) {
        case BackPolicy::Keep:
            return;
        case BackPolicy::Device:
            ctx_.backButtonEnabled = false;
            break;
        case BackPolicy::Exit:
        case BackPolicy::Home:
        case BackPolicy::Swallow:
            ctx_.backButtonEnabled = true;
            ctx_.backIgnore = policy == BackPolicy::Swallow;
            ctx_.backHome = policy == BackPolicy::Home;
            break;
    }
    bindBack();
}

void Screens::setBack(std::function<void()> fn) {
    backConnection_.disconnect();
    backConnection_ = engine::Connection();
    engine::Keyboard* keys = keyboard();
    if (!keys || !fn) return;
    backConnection_ = keys->back.connect(std::move(fn));
}

void Screens::bindBack() {
    const auto swallow = [] {};
    if (ctx_._tsc && ctx_._tsc->inTut()) return setBack(swallow);
    // No listener: the device handles Back (the title screen).
    if (!ctx_.backButtonEnabled) return setBack(nullptr);
    if (ctx_.backIgnore) return setBack(swallow);
    if (ctx_.backHome) {
        return setBack([this] {
            if (Prompt::isPanelOpen) {
                Prompt::closePanel();
                return;
            }
            enterMenu(kHomeScene, true);
        });
    }
    armFirstPress(true);
}

void Screens::armFirstPress(bool reportExit) {
    setBack([this, reportExit] {
        if (Prompt::isPanelOpen) {
            Prompt::closePanel();
            return;
        }
        if (GameContext::isExitGamePanelOpen) return;
        GameContext::isExitGamePanelOpen = true;
        Prompt::popup(ctx_.getPublicTipById("013"), ctx_.chinese1, true);
        // The second press within the window leaves the game.
        setBack([this, reportExit] {
            if (reportExit && ctx_.analytics()) ctx_.analytics()->exit();
            NativeUtils::exit();
        });
    });
}

void Screens::resetBackButton() {
    armFirstPress(false);
}

void Screens::exitWindowUpdate() {
    if (!GameContext::isExitGamePanelOpen) return;
    if (++GameContext::exitCounter <= GameContext::kExitWindowUpdates) return;
    GameContext::exitCounter = 0;
    GameContext::isExitGamePanelOpen = false;
    resetBackButton();
}
