#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/services/Manifest.h"

namespace engine {
class AssetPack;
class Entity;
class Sprite;
}  // namespace engine
class GameContext;

// The screen between the menus and a battle: logo, pulsing glow, a bar that
// follows the bytes loaded and one random tip. When the pack has loaded it
// becomes the current pack and the target screen is shown.
class LoadingScene : public engine::Component {
public:
    // target: "GameScene" or "HomeScene". With a manifest the load starts
    // as soon as the screen is built.
    LoadingScene(GameContext& ctx, std::optional<engine::Manifest> manifest, std::string target);
    ~LoadingScene() override;

    void onAdded() override;

    // Waits 100 ms, then loads the manifest's pack and hands over.
    void loadManifest(const engine::Manifest& manifest);

    // Width shown of the full bar, and the width at 100 percent.
    double visibleWidth() const;
    double loadingWidth = 0;

    const std::string& target() const { return target_; }
    // The publicTip row shown ("101" to "108").
    const std::string& tipId() const { return tipId_; }
    engine::Entity* glow() const { return glow_; }
    // The clipping rectangle of the bar (its sprite's scissor).
    engine::Entity* mask = nullptr;
    // Whether the load has begun (after the 100 ms wait) and the file that failed, if one did.
    bool loading() const { return loading_; }
    const std::string& failedAsset() const { return failedAsset_; }
    // The line naming that file on the screen (a Label), once a file failed.
    engine::Entity* failedLine = nullptr;

private:
    void build();
    void setVisibleWidth(double w);
    void showFailure(const std::string& file);

    GameContext& ctx_;
    std::optional<engine::Manifest> manifest_;
    std::string target_;
    std::string tipId_;
    engine::Entity* glow_ = nullptr;
    bool loading_ = false;
    std::string failedAsset_;
};
