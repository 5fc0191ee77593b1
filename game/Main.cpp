#include "game/Main.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/render/FillSprite.h"
#include "engine/services/Analytics.h"
#include "engine/services/Loader.h"
#include "engine/services/Md5.h"
#include "engine/services/Manifest.h"
#include "game/GameContext.h"
#include "game/HttpSystem.h"
#include "game/ProcessState.h"
#include "game/SaveData.h"
#include "game/Screens.h"
#include "game/SoundManager.h"
#include "game/display/Label.h"
#include "game/scene/PreloadScene.h"
#include "game/scene/Prompt.h"
#include "game/util/NativeUtils.h"
#include "game/util/Stats.h"
#include "game/util/Utils.h"

ProcessState Main::process;
std::unique_ptr<Stats>& Main::info = process.info;
engine::Director*& Main::director = process.director;
engine::Entity*& Main::placeholder = process.placeholder;
std::shared_ptr<engine::AssetPack>& Main::bootstrap = process.bootstrap;

namespace {

constexpr int kStageW = 960, kStageH = 540;

PlatformServices& services() { return Main::process.services; }
std::unique_ptr<GameContext>& context_() { return Main::process.context; }

}  // namespace

engine::App* Main::app() { return engine::App::exists() ? &engine::App::instance() : nullptr; }

engine::App& Main::runningApp() { return engine::App::instance(); }

GameContext* Main::context() { return context_().get(); }

void Main::setServices(PlatformServices s) { services() = s; }

GameContext& Main::makeContext(std::shared_ptr<engine::AssetPack> menuPack,
                               std::shared_ptr<engine::AssetPack> commonPack, engine::Director* dir,
                               PlatformServices s) {
    std::unique_ptr<GameContext>& context = context_();
    if (context) throw std::logic_error("the game context is made once");
    context = std::make_unique<GameContext>(std::move(menuPack), std::move(commonPack), dir, s);
    Screens::registerScreens(*context);
    return *context;
}

void Main::releaseContext() { context_().reset(); }

void Main::reset() { process.reset(); }

double Main::stageScale(int w, int h) {
    // In hundredths, exactly: w/960 = 5w/48 and h/540 = 5h/27 hundredths;
    // the smaller of the two, halves going up.
    const std::int64_t byWidth = (10 * static_cast<std::int64_t>(w) + 48) / 96;
    const std::int64_t byHeight = (10 * static_cast<std::int64_t>(h) + 27) / 54;
    // This is w/960 <= h/540 cross-multiplied and divided by 20, so no rounding touches the
    // choice. A 1024x768 screen gives 27648 <= 36864, so the width decides: (10240 + 48) / 96 =
    // 107, a scale of 1.07.
    const bool widthSmaller = static_cast<std::int64_t>(w) * 27 <= static_cast<std::int64_t>(h) * 48;
    return static_cast<double>(widthSmaller ? byWidth : byHeight) / 100;
}

void Main::OnResize() {
    engine::App& app = engine::App::instance();
    const int w = app.stageWidth(), h = app.stageHeight();
    const double s = stageScale(w, h);
    engine::Sprite* root = app.root().sprite();
    root->setScale(s);
    // Half of what is left over on each axis goes in front of the stage. The scale may have been
    // rounded up, so an offset can be slightly negative: at 1024x768 and 1.07 the stage is 1027.2
    // wide and x is -1.6.
    root->setXY((w - kStageW * s) / 2, (h - kStageH * s) / 2);
    if (info) info->ShowInfo("stage " + std::to_string(w) + "x" + std::to_string(h));
}

void Main::main() {
    engine::App& app = engine::App::instance();
    engine::Entity& root = app.root();

    info = std::make_unique<Stats>();

    // The letterbox: everything under the root is drawn inside 960x540.
    auto& stage = root.add<engine::FillSprite>(0x000000, kStageW, kStageH);
    stage.scissor = engine::Rect{0, 0, kStageW, kStageH};

    // Seen until the first scene covers it.
    placeholder = &root.addChild("placeholder");
    auto& label = placeholder->add<Label>();
    label.set_textColor(0xFFFFFF);
    label.set_size(18);
    label.set_text("loading...");

    director = &root.add<engine::Director>();

    const PlatformServices platform = services();
    if (engine::Analytics* analytics = platform.analytics) {
        analytics->configure(90, true, "0.9.2");
        const std::string appId = NativeUtils::getAppID().value_or("");
        const std::string channelId = NativeUtils::getChannelID().value_or("");
        analytics->start(appId, channelId);
        // Reports the state at once (a resume), then every change.
        app.watchHidden(root.scope(), [analytics](bool hidden) {
            if (hidden) {
                analytics->pause();
            } else {
                analytics->resume();
            }
        });
    }

    const engine::AssetList& list = Utils::assetList();
    const engine::Manifest manifest = engine::Manifest::fromPack(list, "bootstrap");
    engine::Director* dir = director;
    engine::Loader(list.folder())
        .load(root.scope(), manifest,
              {nullptr,
               [dir, platform](std::shared_ptr<engine::AssetPack> pack) {
                   bootstrap = pack;
                   Screens::showPreload(*dir, [&pack, dir, platform](engine::Entity& scene) {
                       scene.add<PreloadScene>(std::move(pack), dir, platform);
                   });
               },
               // Start-up stops on the letterbox; the log says which file failed.
               [](const std::string& asset, const std::string& message) {
                   engine::logError("the \"bootstrap\" pack did not load: \"" + asset + "\": " + message);
               }});

    // The run's digest (--record, --verify): the top screen and the stored save.
    app.digest().add(root.scope(), "screen", [dir] {
        const engine::Entity* top = dir->topScene();
        return top ? top->name : std::string("none");
    });
    app.digest().add(root.scope(), "save", [] {
        const GameContext* ctx = Main::context();
        if (!ctx || !ctx->saveData) return std::string("none");
        nlohmann::json stored = nlohmann::json::array();
        for (const auto& [key, value] : ctx->saveData->storedValues()) stored.push_back({key, value});
        return engine::Md5::hex(stored.dump());
    });

    // Key scripts' pointer lines go through the letterbox.
    app.setLogicalStage(kStageW, kStageH);
    app.resize.connect(root.scope(), [] { OnResize(); });
    OnResize();
}
