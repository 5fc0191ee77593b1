/*
 * Builds a fixed picture from the context's common sheet, waits, then loads a pack and turns its
 * byte counts into the width of a clipping rectangle over a full-size bar. onAdded fixes the
 * order: build comes before loadManifest, because progress reports write to the sprite of the mask
 * entity that build creates. A finished load puts the pack into the context and SoundManager and
 * then asks for the target screen. A failed load leaves the screen standing, with a line on it.
 * The wait and the load are both started with the component's scope.
 */
#include "game/scene/LoadingScene.h"

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/FillSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/services/AssetPack.h"
#include "engine/services/Loader.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SoundManager.h"
#include "game/display/Label.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/PreloadScene.h"
#include "game/util/Utils.h"

namespace {

constexpr double kBarX = 640, kBarY = 475;
constexpr double kMaskHeight = 300;  // taller than the bar
constexpr double kFirstWidth = 30;   // shown before the first progress report

// The child is named by the bare key while the sheet is asked for the key under "loading/": "glow"
// gives an entity "glow" with the picture "loading/glow". The cast is unchecked, so getImage has
// to yield a TextureImage.
engine::Entity& centred(engine::Entity& parent, const SheetSprite& sheet, const std::string& key, double x, double y) {
    engine::Entity& e = parent.addChild(key);
    auto& img = static_cast<TextureImage&>(e.add(sheet.getImage("loading/" + key)));
    img.centerAnchor();
    img.setXY(x, y);
    return e;
}

// The file of an asset as the pack folder holds it.
std::string fileOf(const engine::Manifest& manifest, const std::string& asset) {
    for (const auto& e : manifest.entries())
        if (e.name == asset) return engine::Manifest::pathOf(e.address);
    // An asset the manifest doesn't list is shown under its own name.
    return asset;
}

}  // namespace

LoadingScene::LoadingScene(GameContext& ctx, std::optional<engine::Manifest> manifest, std::string target)
    : ctx_(ctx), manifest_(std::move(manifest)), target_(std::move(target)) {}

LoadingScene::~LoadingScene() = default;

void LoadingScene::onAdded() {
    build();
    if (manifest_) loadManifest(*manifest_);
}

void LoadingScene::build() {
    // Tested before the first child is added, so a throw leaves no half-built screen on the
    // entity.
    if (!ctx_.commonPackAsset) throw std::logic_error("LoadingScene: the context has no common sheet");
    const SheetSprite& sheet = *ctx_.commonPackAsset;
    engine::Entity& screen = *owner();

    screen.addChild("black").add<engine::FillSprite>(0x000000, 1280, 720);
    centred(screen, sheet, "preloadingLogo", 640, 310);
    glow_ = &centred(screen, sheet, "glow", 641, 311);
    PreloadScene::glowPulse(*glow_->sprite());
    centred(screen, sheet, "loadingBarBg2", kBarX, kBarY);

    // The full bar hangs in the mask, whose scissor starts at the bar's left edge.
    auto full = sheet.getImage("loading/loadingBarBg");
    // The sizes are read here because full is moved into the bar entity below and is null
    // afterwards.
    loadingWidth = full->naturalWidth();
    const double barHeight = full->naturalHeight();
    mask = &screen.addChild("mask");
    auto& maskSprite = mask->add<engine::Sprite>();
    // The mask's origin is the bar's left edge at mid-height, so a growing width uncovers the bar
    // from left to right. A bar 400 wide puts it at x = 640 - 200 = 440.
    maskSprite.setXY(kBarX - loadingWidth / 2, kBarY);
    engine::Entity& bar = mask->addChild("loadingBarBg");
    auto& barImg = static_cast<TextureImage&>(bar.add(std::move(full)));
    barImg.setXY(0, -barHeight / 2);
    setVisibleWidth(kFirstWidth);

    centred(screen, sheet, "loadingFrame", kBarX, kBarY);

    tipId_ = std::to_string(101 + Main::runningApp().random().nextInt(8));
    engine::Entity& tip = screen.addChild("tip");
    auto& text = tip.add<engine::TextSprite>(ctx_.chinese1, ctx_.getPublicTipById(tipId_));
    text.centerAnchor();
    text.setXY(640, 520);
    text.setScale(0.8);
}

void LoadingScene::showFailure(const std::string& file) {
    failedLine = &owner()->addChild("failed");
    auto& label = failedLine->add<Label>();
    label.set_textColor(0xFF6060);
    label.set_size(20);
    label.set_text("加载失败：" + file);
    label.centerAnchor();
    label.setXY(640, 580);
}

double LoadingScene::visibleWidth() const {
    const engine::Sprite* s = mask ? mask->sprite() : nullptr;
    // Gives 0 before build has made the mask, and while its sprite has no scissor.
    return s && s->scissor ? s->scissor->w : 0;
}

void LoadingScene::setVisibleWidth(double w) {
    // The rectangle is relative to the mask: y runs from -150 to 150 around the bar's middle, so
    // only the width ever cuts the picture.
    mask->sprite()->scissor = engine::Rect{0, static_cast<float>(-kMaskHeight / 2), static_cast<float>(w),
                                           static_cast<float>(kMaskHeight)};
}

void LoadingScene::loadManifest(const engine::Manifest& manifest) {
    // The callbacks run after this call has returned, when the caller's manifest may be gone, so
    // they share a copy.
    auto held = std::make_shared<engine::Manifest>(manifest);
    Main::runningApp().timers().after(scope(), 100, [this, held] {
        loading_ = true;
        engine::Loader(Utils::assetList().folder())
            .load(scope(), *held,
                  {[this](std::int64_t loaded, std::int64_t total) {
                       // A total of 0 would divide by zero, so such a report leaves the width
                       // alone. With a bar 400 wide, 30 of 120 bytes show 100.
                       if (total > 0) setVisibleWidth(static_cast<double>(loaded) / static_cast<double>(total) * loadingWidth);
                   },
                   [this](std::shared_ptr<engine::AssetPack> pack) {
                       // Both holders get the pack before the hand-over, so the target screen
                       // starts with the new one in place.
                       ctx_.pack = pack;
                       SoundManager::pack = pack;
                       ctx_.loadingEndTo(target_);
                   },
                   [this, held, label = held->label()](const std::string& asset, const std::string& message) {
                       // The screen stays where the bar stopped; the log says why, and
                       // one line on the screen names the first file that failed.
                       if (failedAsset_.empty()) {
                           // An empty failedAsset_ means no failure so far; later ones are logged
                           // but leave the name and the line as they are.
                           failedAsset_ = asset;
                           showFailure(fileOf(*held, asset));
                       }
                       engine::logError("loading screen: pack \"" + label + "\" cannot load \"" + asset +
                                        "\": " + message);
                   }});
    });
}
