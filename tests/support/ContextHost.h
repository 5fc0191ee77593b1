#pragma once

// One game's context over the generated packs, without the boot: the headless
// loop, the scene director, an in-memory store, recording analytics and the
// process-wide fakes. The test worlds and the battle benchmarks build on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Entity.h"
#include "engine/core/Options.h"
#include "engine/services/AssetPack.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/UtilsExtension.h"
#include "game/GameContext.h"
#include "game/Screens.h"
#include "game/SoundManager.h"
#include "tests/support/GameTestKit.h"

namespace gametest {

class ContextHost : public TestProcess {
public:
    explicit ContextHost(std::unique_ptr<engine::Backend> backend = nullptr, engine::Options options = {})
        : driver(std::move(backend), options) {}
    ContextHost(const ContextHost&) = delete;
    ContextHost& operator=(const ContextHost&) = delete;
    ~ContextHost() { closeHost(); }

    // The process-wide fakes and the director.
    void openHost(NativeAnswer answer = {}) {
        open(std::move(answer));
        director = &driver.root().add<engine::Director>();
    }
    // The screens go before the context they were built on, the context
    // before the process-wide services.
    void closeHost() {
        if (!isOpen()) return;
        if (director) director->unwindToScene(std::make_unique<engine::Entity>("blank"));
        engine::collectGarbage();
        ctx.reset();
        close();
    }

    // The "menu" and "common" packs through the real loader, unless loaded
    // (a released menu pack is loaded again); "" or what did not load.
    std::string loadPacks() {
        if (!menu || menu->released()) menu = loadPack(driver, scope, "menu", &packErrors);
        if (!common) common = loadPack(driver, scope, "common", &packErrors);
        if (menu && common) return "";
        return std::string("the menu or common pack did not load") +
               (packErrors.empty() ? "" : ": " + packErrors.front());
    }

    // A new context over the packs loaded, with no screen registered.
    GameContext& buildContext(GameContext::Services services) {
        ctx.reset();
        ctx = std::make_unique<GameContext>(menu, common, director, services);
        return *ctx;
    }

    // The context a start-up builds, with every screen of the table; "" or why not.
    std::string startContext(engine::UtilsExtension* native = nullptr) {
        store.flush();
        if (std::string error = loadPacks(); !error.empty()) return error;
        // A stamina stamp of 0 reads as "not regenerating": leave the clock's zero.
        if (driver.clock().nowMs() < 1000) driver.advanceMs(1000);
        Screens::registerScreens(buildContext({&store, &analytics, native}));
        return "";
    }

    // Every screen a change registers, as what `make` builds for its name.
    void standIns(const std::function<std::unique_ptr<engine::Component>(GameContext&, const std::string&)>& make) {
        for (const Screens::Row& row : Screens::table()) {
            if (!row.make || row.always) continue;
            const std::string name = row.name;
            ctx->screenMakers[name] = [make, name](GameContext& c) { return make(c, name); };
        }
    }

    // A gate's assets through the real loader, then its GameScene shown, as
    // the loading screen ends; "" or why not.
    std::string showBattle(int gate) {
        const engine::Manifest manifest = ctx->collectBattleManifest(gate);
        ctx->releasePackSheets();
        std::vector<std::string> errors;
        std::shared_ptr<engine::AssetPack> pack = loadManifest(driver, scope, manifest, &errors);
        if (!pack)
            return "gate " + std::to_string(gate) + "'s pack did not load: " +
                   (errors.empty() ? "timed out" : errors.front());
        ctx->pack = pack;
        SoundManager::pack = pack;
        ctx->loadingEndTo("GameScene");
        if (!stepUntilTop("GameScene", 60)) return "top screen " + topNameOf(director);
        return "";
    }

    engine::Entity* top() const { return director ? director->topScene() : nullptr; }
    // Steps until the top scene has the name (bounded).
    bool stepUntilTop(const std::string& name, int limit = 20000) {
        return stepUntil(driver, [&] { return topNameOf(director) == name; }, limit);
    }

    engine::Driver driver;
    engine::Scope scope;
    engine::Director* director = nullptr;
    engine::MemoryStore store;
    engine::RecordingAnalytics analytics;
    std::shared_ptr<engine::AssetPack> menu, common;
    std::vector<std::string> packErrors;
    std::unique_ptr<GameContext> ctx;
};

}  // namespace gametest
