// Fuzzes the save load: the store holds whatever a damaged or hand-edited save
// file may hold, and the load must take every key to a playable save. The
// input is a JSON object of stored keys and their values, or else lines
// "key=text" whose text is stored as it is (not necessarily JSON).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/services/Audio.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingAudio.h"
#include "game/GameContext.h"
#include "game/SaveData.h"

namespace {

// The store as it comes off the disk: raw texts by key.
class RawStore : public engine::MemoryStore {
public:
    void put(const std::string& key, const std::string& text) { loadValue(key, text); }
};

struct World {
    engine::Driver driver;
    std::unique_ptr<GameContext> ctx;
    World() {
        engine::setLogQuiet(true);
        engine::Audio::install(std::make_unique<engine::RecordingAudio>());
        ctx = GameContext::tablesOnly(std::string(SG_SOURCE_ROOT) + "/assets/common/cfg");
    }
};

World& world() {
    static World* w = new World();
    return *w;
}

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "save: %s (%s)\n", what, detail.c_str());
    std::abort();
}

void fill(RawStore& store, std::string_view input) {
    const nlohmann::json doc = nlohmann::json::parse(input.begin(), input.end(), nullptr, false);
    if (doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it) store.set(it.key(), it.value());
        return;
    }
    while (!input.empty()) {
        const std::size_t end = std::min(input.find('\n'), input.size());
        const std::string_view line = input.substr(0, end);
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos)
            store.put(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
        input.remove_prefix(std::min(end + 1, input.size()));
    }
}

// What the load promises whatever the store held, in the save and in the loadout it filled.
void checkPlayable(const SaveData& s, const Loadout& carried) {
    const SaveVo& d = s.data;
    if (d.gateList.size() != SaveVo::kGateCount) fault("gate list length", std::to_string(d.gateList.size()));
    for (int g : d.gateList)
        if (g < -1 || g > 3) fault("gate value", std::to_string(g));
    if (d.gateList[0] < 0) fault("first gate locked", "");
    if (!(s.coin.get() >= 0) || !std::isfinite(s.coin.get())) fault("coin", std::to_string(s.coin.get()));
    if (!(s.power.get() >= 0 && s.power.get() <= SaveData::kMaxPower))
        fault("power", std::to_string(s.power.get()));
    if (d.heroLevel < 1 || d.heroLevel > SaveData::kMaxHeroLevel)
        fault("hero level", std::to_string(d.heroLevel));
    if (d.curMap < 0 || d.curMap >= SaveVo::kGateCount) fault("current gate", std::to_string(d.curMap));
    if (d.curTutStep < 0 || d.curTutStep > SaveData::kLastTutStep)
        fault("tutorial step", std::to_string(d.curTutStep));
    if (d.heroUnlock.size() != 3 || !d.heroUnlock[0]) fault("hero unlock flags", "");
    if (d.soldierList.size() != SaveData::soldierIDs.size() ||
        d.skillList.size() != SaveData::skillIDs.size() ||
        d.equipmentList.size() != SaveData::equipmentIDs.size())
        fault("item list length", "");
    if (!carried.heroVo) fault("no hero value object", d.heroId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    RawStore store;
    fill(store, std::string_view(reinterpret_cast<const char*>(data), size));
    engine::RecordingAnalytics analytics;

    const std::string loaded = [&] {
        SaveData save(*w.ctx, *w.ctx, store, analytics, nullptr);
        checkPlayable(save, *w.ctx);
        (void)save.snapshot();
        save.save();
        // A few of the game's own changes over what was loaded.
        save.passGate(save.get_curMap());
        (void)save.getDifficulty(save.get_curMap());
        (void)save.costPower(1);
        (void)save.upgradeSoldierLevel("s001", 0, 0);
        (void)save.upgradeSkillLevel(save.get_skill1ID(), 0, 0);
        (void)save.unlockEquipment("w002", 0, 0);
        (void)save.upgradeEquipmentLevel(save.get_equipment1ID(), 0, 0);
        (void)save.set_heroLevel(save.get_heroLevel() + 1);
        checkPlayable(save, *w.ctx);
        save.save();
        return save.snapshot();
    }();

    // What was saved loads back as the same save.
    RawStore again;
    for (const auto& [key, text] : store.committed) again.put(key, text);
    SaveData reloaded(*w.ctx, *w.ctx, again, analytics, nullptr);
    checkPlayable(reloaded, *w.ctx);
    // The snapshot reads the model, which takes the loaded currencies at the first save.
    reloaded.save();
    if (reloaded.snapshot() != loaded)
        fault("saved and reloaded differ", loaded + "\n" + reloaded.snapshot());
    return 0;
}
