#include "game/GameContext.h"

#include <utility>

#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/render/BitmapFont.h"
#include "engine/services/Analytics.h"
#include "engine/services/AssetPack.h"
#include "engine/services/UtilsExtension.h"
#include "game/HttpSystem.h"
#include "game/Main.h"
#include "game/PowerCounter.h"
#include "game/ProcessState.h"
#include "game/SaveData.h"
#include "game/SoundManager.h"
#include "game/TutorialStepsController.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/scene/Prompt.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/util/Utils.h"
#include "game/vo/BossVo.h"
#include "game/vo/BuildingVo.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/TollgateVo.h"
#include "game/vo/UnlockVo.h"
#include "game/vo/WeaponVo.h"

bool& GameContext::isExitGamePanelOpen = Main::process.isExitGamePanelOpen;
int& GameContext::exitCounter = Main::process.exitCounter;

namespace {

// Adds "pack/prefix" to the manifest; a unit or skill without art adds nothing
// (an empty prefix would take the whole pack).
void addArt(engine::Manifest& manifest, const std::string& pack, const std::string& prefix) {
    if (prefix.empty()) return;
    Utils::AddAssets(manifest, pack + "/" + prefix);
}

}  // namespace

GameContext::GameContext(std::shared_ptr<engine::AssetPack> menuPack, std::shared_ptr<engine::AssetPack> commonPack_,
                         engine::Director* director_, Services services) {
    // The packs, here and for the sound.
    pack = std::move(menuPack);
    commonPack = std::move(commonPack_);
    SoundManager::pack = pack;
    SoundManager::commonPack = commonPack;

    // The menu and common sheets.
    packFactory_ = std::make_shared<MovieFactory>(pack);
    commonFactory_ = std::make_shared<MovieFactory>(commonPack);
    packAsset = std::shared_ptr<SheetSprite>(packFactory_->getMovie("menu2"));
    commonPackAsset = std::shared_ptr<SheetSprite>(commonFactory_->getMovie("common"));
    commonUIAsset = commonPackAsset;

    // Toast and dialog layer above every scene, after the director's container.
    Prompt::init(this, this);
    if (director_ && director_->owner()) {
        Prompt::attachTo(*director_->owner());
    } else if (engine::App* app = Main::app()) {
        Prompt::attachTo(app->root());
    }

    director = director_;
    loadFonts();
    // Tables and name lists.
    loadTables(*commonPack);

    // The save; while it loads it fills the equipped items.
    const bool withSave = services.store && services.analytics;
    analytics_ = services.analytics;
    HttpSystem& http = HttpSystem::get_singleton();
    if (withSave) {
        engine::UtilsExtension* native = services.native;
        http.attach(services.store, [native] { return native ? native->deviceId() : std::string(); });
        saveData = std::make_shared<SaveData>(*this, *this, *services.store, *services.analytics, &http);
    }
    // The tutorial controller, at the saved step.
    _tsc = std::make_shared<TutorialStepsController>(*this, saveData);
    // Game-server login; once it has answered, one sync (its reply is not used).
    if (withSave) {
        http.init();
        http.onInit.connect(scope_, [this, &http] { http.syncData(scope_, [](const std::string&) {}); });
    }
    // The B key acts as Back for whatever listens to Back.
    if (engine::App* app = Main::app()) {
        engine::Keyboard& keys = app->keyboard();
        bKeyConnection_ = keys.down.connect([&keys](const std::string& key) {
            if (key == "B") keys.emitBack();
        });
    }
    // The stamina counter: interval and step from settings 013 and 014.
    if (withSave)
        powerCounter = std::make_shared<PowerCounter>(*saveData, Utils::parseInt(settingData("013")),
                                                      Utils::parseInt(settingData("014")));
}

// Passes empty services, which gives a context with packs, tables and screens but no save, login
// or stamina counter.
GameContext::GameContext(std::shared_ptr<engine::AssetPack> menuPack, std::shared_ptr<engine::AssetPack> commonPack_,
                         engine::Director* director_)
    : GameContext(std::move(menuPack), std::move(commonPack_), director_, Services{}) {}

GameContext::~GameContext() {
    scope_.cut();
    bKeyConnection_.disconnect();
    if (mKeyboardManager) mKeyboardManager->dispose();
    if (_tsc) _tsc->disposeAll();
    if (Prompt::_ctx == this) Prompt::init(nullptr, nullptr);
    if (bgMusic_) bgMusic_.stop();
    // The shared sheet and button font go with the context that loaded them.
    if (commonPackAsset && commonUIAsset == commonPackAsset) {
        commonUIAsset.reset();
        buttonFont.reset();
    }
}

std::unique_ptr<GameContext> GameContext::tablesOnly(std::shared_ptr<engine::AssetPack> commonPack) {
    if (!commonPack) throw std::invalid_argument("GameContext::tablesOnly: no common pack");
    std::unique_ptr<GameContext> ctx(new GameContext(TablesOnly{}));
    ctx->commonPack = commonPack;
    ctx->loadTables(*commonPack);
    return ctx;
}

std::unique_ptr<GameContext> GameContext::tablesOnly(const std::string& cfgFolder) {
    std::unique_ptr<GameContext> ctx(new GameContext(TablesOnly{}));
    ctx->loadTables(cfgFolder);
    return ctx;
}



void GameContext::playBackgroundMusic(const std::string& name) {
    // Whatever plays now is stopped first, so a looping track is never left running unheld.
    if (bgMusic_) {
        bgMusic_.stop();
        bgMusic_ = engine::Playback();
    }
    // An empty name is the way to ask for silence: the old track has been stopped and no new one
    // starts.
    if (name.empty()) return;
    bgMusic_ = SoundManager::playSound(name, true);
}

// Gathers the pictures one battle needs: the fixed battle set, the map, each placed unit, the
// effects of generals' skills, and the player's own hero, soldiers, weapon and skills. It also
// sets stageTalkXml and curMapVo for this gate, but only after the gate's row is found, so an
// unknown gate throws with both unchanged.
engine::Manifest GameContext::collectBattleManifest(int gate) {
    const std::string gateId = std::to_string(gate);
    const std::optional<CfgXML> gateRow = firstRow("tollgate", gateId);
    if (!gateRow) throw MissingRowError("cfg/tollgate.xml has no gate with id \"" + gateId + "\"");

    engine::Manifest manifest = engine::Manifest::fromPack(Utils::assetList(), "battle");
    stageTalkXml = table("stageTalk");
    curMapVo = std::make_shared<TollgateVo>(*gateRow, table("tollgateObject").attributeEqual("gate", gateId));

    addArt(manifest, "map", curMapVo->src);

    for (const TollgateObjVo& placed : curMapVo->itemArr) {
        const std::shared_ptr<ObjectVo> unit = getObjectData(placed.type, placed.id);
        // A placed object without a row in its table contributes no art and doesn't stop the
        // battle from loading.
        if (!unit) continue;
        addArt(manifest, "soldier", unit->src);
        // Only objects of type "hero" come back as BossVo and can carry a skill list; for the rest
        // the cast gives null and the unit's own art is enough.
        const auto* general = dynamic_cast<const BossVo*>(unit.get());
        if (!general || general->strDazhao.empty()) continue;
        for (const std::string& skillId : Utils::split(general->strDazhao)) {
            const std::optional<CfgXML> skill = firstRow("skill", skillId);
            if (!skill) continue;
            for (const std::string& effect : Utils::split(skill->attribute("src").value_or(""))) {
                addArt(manifest, "effect", effect);
            }
        }
    }

    addArt(manifest, "soldier", "hero");
    if (soldier1Vo) addArt(manifest, "soldier", soldier1Vo->src);
    if (soldier2Vo) addArt(manifest, "soldier", soldier2Vo->src);
    addArt(manifest, "effect", "knifeLight");

    if (weaponVo) {
        if (!heroVo || heroVo->id.empty()) throw std::logic_error("a weapon is equipped but no hero is chosen");
        // The weapon's pack depends on the last character of the hero's id: an id ending in 2
        // reads from "weapon2". The test above keeps back() from being called on an empty id.
        addArt(manifest, std::string("weapon") + heroVo->id.back(), weaponVo->src);
    }
    // Either skill slot may be empty, and one skill may bring several effects.
    for (const SkillVo* skill : {skill1Vo.get(), skill2Vo.get()}) {
        if (!skill) continue;
        for (const std::string& effect : skill->srcArr) addArt(manifest, "effect", effect);
    }
    addArt(manifest, "effect", "ultimateSkill");
    return manifest;
}

void GameContext::resetShared() {
    commonUIAsset.reset();
    buttonFont.reset();
    isExitGamePanelOpen = false;
    exitCounter = 0;
}


// --- focus holder ---

void GameContext::keyboardControl(std::shared_ptr<KeyboardButtonGroup> group) { mKeyboardManager = std::move(group); }

std::shared_ptr<KeyboardButtonGroup> GameContext::getFocusKeyboardButtonGroup() { return mKeyboardManager; }

void GameContext::keyboardRelease() {
    // A dialog still open goes with the screen under it: left up, it would
    // hand the focus back to that screen's disposed group.
    Prompt::dismissPanel();
    if (!mKeyboardManager) return;
    // Taken out of the field before it is disposed, so anything that runs during dispose() finds
    // no focus holder instead of a half-disposed group. The local copy keeps it alive until the
    // end.
    const std::shared_ptr<KeyboardButtonGroup> group = std::move(mKeyboardManager);
    mKeyboardManager.reset();
    group->dispose();
}

void GameContext::tutKeyboardRelease() { keyboardRelease(); }

void GameContext::setKeyboradEnabled(bool enabled) { _keyboradEnabled = enabled; }
