/*
 * Shows a logo layer while two packs load one after the other, then builds the game context and
 * enters the start scene. The constructor makes the layer from the bootstrap pack without
 * attaching it; onAdded runs a script that attaches it and, 0.1 s later, starts the chain of menu
 * pack, common pack, wait for the save store and context. Each step is started by the callback of
 * the one before, so a failed load ends the chain there. Script and store callbacks reach the
 * screen through a handle and do nothing once it is gone.
 */
#include "game/scene/PreloadScene.h"

#include "engine/core/Action.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/render/FillSprite.h"
#include "engine/services/AssetPack.h"
#include "engine/services/Loader.h"
#include "engine/services/Manifest.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/display/Label.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/util/Utils.h"

namespace {

// A picture of the sheet on its own entity, centred at (x, y).
engine::Entity& centred(engine::Entity& parent, const SheetSprite& sheet, const std::string& key, double x, double y) {
    // The key is used unchanged both as the entity's name and as the picture's key in the sheet.
    engine::Entity& e = parent.addChild(key);
    auto& img = static_cast<TextureImage&>(e.add(sheet.getImage(key)));
    img.centerAnchor();
    img.setXY(x, y);
    return e;
}

}  // namespace

PreloadScene::PreloadScene(std::shared_ptr<engine::AssetPack> bootstrap_, engine::Director* director_,
                           PlatformServices services)
    : bootstrap(std::move(bootstrap_)), director(director_), services_(services) {
    if (!bootstrap) throw std::invalid_argument("PreloadScene: no bootstrap pack");
    factory_ = std::make_shared<MovieFactory>(bootstrap);
    // The sheet has to exist before buildLayer, which dereferences it for every picture.
    sheet_ = factory_->getMovie("preloading");
    buildLayer();
}

PreloadScene::~PreloadScene() = default;

void PreloadScene::buildLayer() {
    // This runs inside the constructor, ahead of onAdded, so the tree is built under a
    // free-standing entity and doesn't touch owner().
    pendingLayer_ = std::make_unique<engine::Entity>("loadingLayer");
    engine::Entity& layer = *pendingLayer_;
    layer.addChild("black").add<engine::FillSprite>(0x000000, 1280, 720);
    centred(layer, *sheet_, "preloadingLogo", 640, 360);
    centred(layer, *sheet_, "preloadingTxt", 641, 520);
    // The raw pointer stays valid when attachLayer moves the layer: the owning pointer changes
    // hands, the entities stay where they are.
    glow_ = &centred(layer, *sheet_, "glow", 641, 359);
    glowPulse(*glow_->sprite());
}

void PreloadScene::glowPulse(engine::Sprite& glow) { glow.alpha.oscillate(-2, 0.8, 4); }

void PreloadScene::onAdded() {
    auto& script = owner()->add<engine::Script>();
    auto self = handle<PreloadScene>();
    script.run(engine::sequence(engine::call([self] {
                                    if (PreloadScene* s = self.get()) s->attachLayer();
                                }),
                                engine::delay(0.1), engine::call([self] {
                                    if (PreloadScene* s = self.get()) s->loadMenu();
                                })));
}

void PreloadScene::attachLayer() {
    // The move leaves pendingLayer_ null, so a second call adds nothing and layer_ keeps pointing
    // at the attached layer.
    if (pendingLayer_) layer_ = &owner()->addChild(std::move(pendingLayer_));
}

void PreloadScene::loadMenu() {
    loadPack("menu", [this](std::shared_ptr<engine::AssetPack> menu) {
        // Kept in a member because buildContext needs it only after the common pack and the store
        // wait; the common pack travels through the callbacks instead.
        menuPack_ = std::move(menu);
        loadPack("common", [this](std::shared_ptr<engine::AssetPack> common) { packsLoaded(std::move(common)); });
    });
}

// Nothing answers a failed load: the screen stays, the log names the file.
void PreloadScene::loadPack(const std::string& name, std::function<void(std::shared_ptr<engine::AssetPack>)> done) {
    const engine::AssetList& list = Utils::assetList();
    const engine::Manifest manifest = engine::Manifest::fromPack(list, name);
    // The null first callback is the progress slot: this screen shows no bar. The name is captured
    // by value, since the error callback can run after loadPack has returned.
    engine::Loader(list.folder())
        .load(scope(), manifest,
              {nullptr, std::move(done), [name](const std::string& asset, const std::string& message) {
                   engine::logError("preload: pack \"" + name + "\" stops at \"" + asset + "\": " + message);
               }});
}

void PreloadScene::packsLoaded(std::shared_ptr<engine::AssetPack> commonPack) {
    // Without a store there is nothing to wait for, and the context is built at once.
    if (!services_.store) return buildContext(std::move(commonPack));
    // The save is read only once the store is free; till then this screen stays.
    auto self = handle<PreloadScene>();
    // The first callback goes on to the context and holds the common pack during the wait; the
    // second only puts up the notice and builds nothing.
    SaveData::waitForStore(
        scope(), *services_.store,
        [self, commonPack] {
            if (PreloadScene* s = self.get()) s->buildContext(commonPack);
        },
        [self] {
            if (PreloadScene* s = self.get()) s->showStoreLocked();
        });
}

void PreloadScene::showStoreLocked() {
    // The notice hangs under the attached layer, so before attachLayer there is no place for it.
    if (!layer_) return;
    auto& text = layer_->addChild("storeLocked").add<Label>();
    text.set_textColor(0xFFFFFF);
    text.set_size(24);
    text.set_text("存档正被其他程序占用，等待中……");
    // Centred by hand, which needs size and text set first: a label 200 wide starts at x = 540.
    text.setXY(640 - text.naturalWidth() / 2, 600);
}

void PreloadScene::buildContext(std::shared_ptr<engine::AssetPack> commonPack) {
    GameContext& ctx = Main::makeContext(menuPack_, std::move(commonPack), director, services_);
    // The title screen replaces this screen at once.
    ctx.enterStartScene(bootstrap);
    // Goes through the local reference and reads no member, as the scene change above may already
    // have ended this screen.
    ctx.setKeyboradEnabled(true);
}
