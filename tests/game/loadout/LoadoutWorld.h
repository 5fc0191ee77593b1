#pragma once

// The soldier, skill and weapon screens over a prepared save: the game after
// start-up with every other screen a stand-in.
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/Screens.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/scene/Prompt.h"
#include "game/scene/loadout/LoadoutScene.h"
#include "game/scene/skillScene/SkillScene.h"
#include "game/scene/soldierScene/SoldierScene.h"
#include "game/scene/weaponScene/EquipmentScene.h"
#include "tests/support/MenuWorld.h"

namespace loadout {

using Item = std::tuple<std::string, int, int>;  // id, level, flag

class LoadoutWorld : public menuworld::MenuWorld {
protected:
    // The stored item list under the key ("soliderList", "skillList", "equipmentList").
    void items(const std::string& key, const std::vector<Item>& list) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& [id, level, flag] : list) out.push_back(nlohmann::json::array({id, level, flag}));
        store.set(key, out);
    }
    // Opens the named screen at once (no fade) and lets its entry run.
    void open(const std::string& name, const std::function<void()>& beforeEntry = nullptr) {
        start();
        if (beforeEntry) beforeEntry();
        ctx->screenMakers[Screens::kSoldierScene] = Screens::maker<SoldierScene>();
        ctx->screenMakers[Screens::kSkillScene] = Screens::maker<SkillScene>();
        ctx->screenMakers[Screens::kEquipmentScene] = Screens::maker<EquipmentScene>();
        flushesBeforeOpen = store.flushes;
        const bool shown = name == "SoldierScene" ? ctx->enterSoldierScene(false)
                           : name == "SkillScene" ? ctx->enterSkillScene(false)
                                                  : ctx->enterEquipmentScene(false);
        ASSERT_TRUE(shown);
        driver.step(90);
        flushesAtOpen = store.flushes;
    }
    LoadoutScene& scene() const {
        auto* s = top() ? top()->get<LoadoutScene>() : nullptr;
        if (!s) throw std::logic_error("no loadout screen on top");
        return *s;
    }
    // Saves since the screen stood.
    int saves() const { return store.flushes - flushesAtOpen; }
    KeyboardButton* focused(const std::shared_ptr<KeyboardButtonGroup>& g) const {
        return g->get_currentButton();
    }
    std::string caption(KeyboardButton* b) const { return b && b->getLabel() ? b->getLabel()->text() : ""; }

    // Every text drawn under the entity, in tree order.
    static void texts(engine::Entity& e, std::vector<std::string>& out) {
        if (auto* t = dynamic_cast<engine::TextSprite*>(e.sprite())) out.push_back(t->text());
        for (engine::Entity* c : e.children()) texts(*c, out);
    }
    static bool showsText(engine::Entity* e, const std::string& text) {
        if (!e) return false;
        std::vector<std::string> all;
        texts(*e, all);
        for (const std::string& t : all)
            if (t == text) return true;
        return false;
    }
    bool toastShows(const std::string& text) const { return showsText(Prompt::toastLayer(), text); }
    bool dialogShows(const std::string& text) const {
        return Prompt::isPanelOpen && showsText(Prompt::dialogLayer(), text);
    }
    // The analytics events of the kind, as their JSON.
    std::vector<nlohmann::json> events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : analytics.events)
            if (e["event"] == name) out.push_back(e);
        return out;
    }

    // The shipped table KEY without its lines that mention `drop`.
    void tableWithout(const std::string& key, const std::string& drop) {
        std::ifstream in(std::string(SG_SOURCE_ROOT) + "/assets/common/cfg/" + key + ".xml");
        std::ostringstream out;
        for (std::string line; std::getline(in, line);)
            if (line.find(drop) == std::string::npos) out << line << "\n";
        ctx->xmlMap.erase(key);
        ctx->xmlMap.emplace(key, CfgXML(out.str(), key + ".xml"));
    }

    int flushesBeforeOpen = 0;
    int flushesAtOpen = 0;
};

}  // namespace loadout
