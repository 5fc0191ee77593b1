#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/PlatformServices.h"

namespace engine {
class AssetPack;
class Director;
class Entity;
class Sprite;
}  // namespace engine
class MovieFactory;
class SheetSprite;

// The first screen after the "bootstrap" pack: the logo with its pulsing
// glow over black while the "menu" and "common" packs load; then it builds
// the game context (Main keeps it) and enters the title screen.
class PreloadScene : public engine::Component {
public:
    // The services are handed on to the context it builds.
    PreloadScene(std::shared_ptr<engine::AssetPack> bootstrap, engine::Director* director,
                 PlatformServices services = {});
    ~PreloadScene() override;

    // Starts the preload sequence on the screen's entity.
    void onAdded() override;

    // The glow of the preload and loading screens: alpha swings from -2 to 0.8
    // and back every 4 s, so it shows only around the middle of each period.
    static void glowPulse(engine::Sprite& glow);

    std::shared_ptr<engine::AssetPack> bootstrap;
    engine::Director* director = nullptr;

    // The loading layer: held until the sequence attaches it.
    engine::Entity* loadingLayer() const { return layer_; }
    engine::Entity* glow() const { return glow_; }

private:
    void buildLayer();
    void attachLayer();
    void loadMenu();
    void loadPack(const std::string& name, std::function<void(std::shared_ptr<engine::AssetPack>)> done);
    void packsLoaded(std::shared_ptr<engine::AssetPack> commonPack);
    void buildContext(std::shared_ptr<engine::AssetPack> commonPack);
    // Says on screen that the store is locked by another program.
    void showStoreLocked();

    PlatformServices services_;
    std::shared_ptr<MovieFactory> factory_;
    std::unique_ptr<SheetSprite> sheet_;
    std::unique_ptr<engine::Entity> pendingLayer_;
    engine::Entity* layer_ = nullptr;
    engine::Entity* glow_ = nullptr;
    std::shared_ptr<engine::AssetPack> menuPack_;
};
