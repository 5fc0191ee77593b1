#include "game/GameContext.h"

#include <fstream>
#include <sstream>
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
#include "game/PowerCounter.h"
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

std::shared_ptr<SheetSprite> GameContext::commonUIAsset;
GameContext::Font GameContext::buttonFont;
bool GameContext::isExitGamePanelOpen = false;
int GameContext::exitCounter = 0;

namespace {

std::string cfgName(const std::string& file) { return "cfg/" + file; }

// Adds "pack/prefix" to the manifest; a unit or skill without art adds nothing
// (an empty prefix would take the whole pack).
void addArt(engine::Manifest& manifest, const std::string& pack, const std::string& prefix) {
    if (prefix.empty()) return;
    Utils::AddAssets(manifest, pack + "/" + prefix);
}

}  // namespace

const std::vector<std::string>& GameContext::tableKeys() {
    static const std::vector<std::string> keys = {
        "building", "buildingUpgrade", "soldier",  "soldierUpgrade", "hero",      "heroUpgrade",
        "weapon",   "weaponUpgrade",   "skill",    "skillUpgrade",   "tollgate",  "tollgateObject",
        "unlock",   "stageTalk",       "restriction", "publicTip",   "setting"};
    return keys;
}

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
    } else if (engine::App::exists()) {
        Prompt::attachTo(engine::App::instance().root());
    }

    director = director_;
    loadFonts();
    // Tables and name lists.
    const std::shared_ptr<engine::AssetPack> common = commonPack;
    loadTables([common](const std::string& file) { return common->getFile(cfgName(file)); });

    // The save; while it loads it fills the equipped items.
    const bool withSave = services.store && services.analytics;
    analytics_ = services.analytics;
    HttpSystem& http = HttpSystem::get_singleton();
    if (withSave) {
        engine::UtilsExtension* native = services.native;
        http.attach(services.store, [native] { return native ? native->deviceId() : std::string(); });
        saveData = std::make_shared<SaveData>(*this, *services.store, *services.analytics, &http);
    }
    // The tutorial controller, at the saved step.
    _tsc = std::make_shared<TutorialStepsController>(*this);
    // Game-server login; once it has answered, one sync (its reply is not used).
    if (withSave) {
        http.init();
        http.onInit.connect(scope_, [this, &http] { http.syncData(scope_, [](const std::string&) {}); });
    }
    // The B key acts as Back for whatever listens to Back.
    if (engine::App::exists()) {
        bKeyConnection_ = engine::App::instance().keyboard().down.connect([](const std::string& key) {
            if (key == "B") engine::App::instance().keyboard().emitBack();
        });
    }
    // The stamina counter: interval and step from settings 013 and 014.
    if (withSave)
        powerCounter = std::make_shared<PowerCounter>(*saveData, Utils::parseInt(settingData("013")),
                                                      Utils::parseInt(settingData("014")));
}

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
    ctx->loadTables([commonPack](const std::string& file) { return commonPack->getFile(cfgName(file)); });
    return ctx;
}

std::unique_ptr<GameContext> GameContext::tablesOnly(const std::string& cfgFolder) {
    std::unique_ptr<GameContext> ctx(new GameContext(TablesOnly{}));
    ctx->loadTables([&cfgFolder](const std::string& file) {
        const std::string path = cfgFolder + "/" + file;
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read table " + path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    });
    return ctx;
}

void GameContext::loadFonts() {
    // Loading order of the fonts: file below "fonts/" and the field it fills.
    const std::pair<const char*, Font*> fonts[] = {
        {"Arial", &Arial},
        {"heroLevel", &heroLevelFont},
        {"infoNum", &infoNumFont},
        {"infoNumGreen", &infoNumGreenFont},
        {"rank", &rankNum},
        {"starNum", &rankStarNum},
        {"chinese1", &chinese1},
        {"chinese2", &chineseDark},
        {"font_button", &buttonFont},
        {"font_money", &font_money},
        {"font_coin_num", &font_coin_num},
        {"font_boss_hp_num", &font_boss_hp_num},
        {"font_combo", &font_combo},
        {"font_exp_num", &font_exp_num},
        {"font_head_lv", &font_head_lv},
        {"font_time_green", &font_time_green},
        {"font_portrait_star", &font_portrait_star},
        {"font_info_gold", &font_info_gold},
        {"font_info_green", &font_info_green},
        {"font_info_red", &font_info_red},
        {"font_lv_16", &font_lv_16},
        {"font_lv_18", &font_lv_18},
        {"font_power_cost", &font_power_cost},
        {"font_qq", &font_qq},
        {"font_rank_num", &font_rank_num},
        {"font_rank_num_Big", &font_rank_num_Big},
        {"font_rank_star_num", &font_rank_star_num},
        {"font_infoLabel", &font_infoLabel},
    };
    const engine::AssetPack& common = *commonPack;
    for (const auto& [file, field] : fonts) {
        const std::string name = std::string("fonts/") + file;
        // Pages sit beside the descriptor; their asset names drop the extension.
        auto loadPage = [&common](const std::string& page) -> std::shared_ptr<engine::Texture> {
            const auto dot = page.rfind('.');
            return common.getTexture("fonts/" + (dot == std::string::npos ? page : page.substr(0, dot)));
        };
        *field = engine::BitmapFont::parse(name, common.getFile(name + ".fnt"), loadPage);
    }
}

void GameContext::loadTables(const std::function<std::string(const std::string&)>& readCfg) {
    for (const std::string& key : tableKeys()) {
        const std::string file = key + ".xml";
        xmlMap.insert_or_assign(key, CfgXML(readCfg(file), cfgName(file)));
    }

    const CfgXML names(readCfg("name.xml"), "cfg/name.xml");
    const std::optional<CfgXML> item = names.child("item").at(0);
    if (!item) throw std::runtime_error("cfg/name.xml: no item element");
    lastNameArray = Utils::split(item->attribute("lastName").value_or(""));
    firstNameArray = Utils::split(item->attribute("firstName").value_or(""));
}

const CfgXML* GameContext::getXML(const std::string& key) const {
    const auto it = xmlMap.find(key);
    return it == xmlMap.end() ? nullptr : &it->second;
}

const CfgXML& GameContext::table(const std::string& key) const {
    const CfgXML* doc = getXML(key);
    if (!doc) throw std::invalid_argument("no table \"" + key + "\" is loaded");
    return *doc;
}

std::optional<CfgXML> GameContext::firstRow(const std::string& key, const std::string& id) const {
    return table(key).attributeEqual("id", id).at(0);
}

std::shared_ptr<ObjectVo> GameContext::getObjectData(const std::string& type, const std::string& id,
                                                     int level) const {
    const std::optional<CfgXML> row = firstRow(type, id);
    if (!row) return nullptr;
    std::optional<CfgXML> levelRow;
    if (level != 0) {
        levelRow = table(type + "Upgrade").attributeEqual("id", id).attributeEqual("lv", std::to_string(level)).at(0);
    }
    if (type == "building") return std::make_shared<BuildingVo>(*row, levelRow);
    if (type == "hero") return std::make_shared<BossVo>(*row, levelRow);
    if (type == "weapon") return std::make_shared<WeaponVo>(*row, levelRow);
    return std::make_shared<ObjectVo>(*row, levelRow);
}

std::shared_ptr<SkillVo> GameContext::getSkillData(const std::string& id, int level) const {
    const std::optional<CfgXML> row = firstRow("skill", id);
    if (!row) return nullptr;
    const std::optional<CfgXML> levelRow =
        table("skillUpgrade").attributeEqual("id", id).attributeEqual("lv", std::to_string(level)).at(0);
    return std::make_shared<SkillVo>(*row, levelRow);
}

std::shared_ptr<UnlockVo> GameContext::getUnlockData(const std::optional<std::string>& id) const {
    const std::optional<CfgXML> row = firstRow("unlock", id.value_or("null"));
    if (!row) return nullptr;
    return std::make_shared<UnlockVo>(*row);
}

std::string GameContext::getTollgateDescribe(int index) const {
    const std::string id = std::to_string(index + 1);
    const std::optional<CfgXML> row = firstRow("tollgate", id);
    if (!row) throw MissingRowError("cfg/tollgate.xml has no gate with id \"" + id + "\"");
    return row->attribute("taskDesc").value_or("");
}

CfgXML GameContext::getSettingRow(const std::string& id) const {
    std::optional<CfgXML> row = firstRow("setting", id);
    if (!row) throw MissingRowError("cfg/setting.xml has no setting with id \"" + id + "\"");
    return std::move(*row);
}

std::string GameContext::settingData(const std::string& id) const {
    return getSettingRow(id).attribute("data").value_or("");
}

MovieFactory& GameContext::packFactory() {
    if (!pack) throw std::logic_error("GameContext: no current pack to read sheets from");
    if (!packFactory_ || packFactory_->assetPack != pack) packFactory_ = std::make_shared<MovieFactory>(pack);
    return *packFactory_;
}

std::vector<std::string> GameContext::getSetting() const {
    std::vector<std::string> settings;
    for (int n = 1; n <= 12; ++n) {
        std::string id = std::to_string(n);
        id.insert(0, 3 - id.size(), '0');
        settings.push_back(settingData(id));
    }
    return settings;
}

std::string GameContext::getRoleName(int lastNameIndex, int firstNameIndex) const {
    auto pick = [](const std::vector<std::string>& list, int index, const char* which) -> const std::string& {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            throw std::out_of_range(std::string(which) + " index " + std::to_string(index) + " is outside the " +
                                    std::to_string(list.size()) + " names of cfg/name.xml");
        }
        return list[static_cast<std::size_t>(index)];
    };
    return pick(lastNameArray, lastNameIndex, "family-name") + pick(firstNameArray, firstNameIndex, "given-name");
}

std::string GameContext::getRestrictionRate(const std::string& attackerId, const std::string& targetId) const {
    const std::optional<CfgXML> row =
        table("restriction").attributeEqual("myid", attackerId).attributeEqual("targetid", targetId).at(0);
    if (!row) return "1";
    return row->attribute("hurtrate").value_or("");
}

std::string GameContext::getPublicTipById(const std::string& id, const std::string& argument) const {
    const std::optional<CfgXML> row = firstRow("publicTip", id);
    if (!row) throw MissingRowError("cfg/publicTip.xml has no tip with id \"" + id + "\"");
    const std::string text = row->attribute("data").value_or("");
    // One pass over the tip's own text: an argument holding "{}" stays as it is.
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", from)) {
        out.append(text, from, at - from);
        out += argument;
        from = at + 2;
    }
    out.append(text, from, std::string::npos);
    return out;
}

void GameContext::playBackgroundMusic(const std::string& name) {
    // Whatever plays now is stopped first, so a looping track is never left running unheld.
    if (bgMusic_) {
        bgMusic_.stop();
        bgMusic_ = engine::Playback();
    }
    if (name.empty()) return;
    bgMusic_ = SoundManager::playSound(name, true);
}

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
        if (!unit) continue;
        addArt(manifest, "soldier", unit->src);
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
        addArt(manifest, std::string("weapon") + heroVo->id.back(), weaponVo->src);
    }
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

void GameContext::releasePackSheets() {
    packAsset.reset();
    packFactory_.reset();
}

// --- focus holder ---

void GameContext::keyboardControl(std::shared_ptr<KeyboardButtonGroup> group) { mKeyboardManager = std::move(group); }

std::shared_ptr<KeyboardButtonGroup> GameContext::getFocusKeyboardButtonGroup() { return mKeyboardManager; }

void GameContext::keyboardRelease() {
    // A dialog still open goes with the screen under it: left up, it would
    // hand the focus back to that screen's disposed group.
    Prompt::dismissPanel();
    if (!mKeyboardManager) return;
    const std::shared_ptr<KeyboardButtonGroup> group = std::move(mKeyboardManager);
    mKeyboardManager.reset();
    group->dispose();
}

void GameContext::tutKeyboardRelease() { keyboardRelease(); }

void GameContext::setKeyboradEnabled(bool enabled) { _keyboradEnabled = enabled; }
