/*
 * Holds the player's progress in memory, loads it from the key-value store and writes it back.
 * Loading checks each stored value, replaces what does not fit and logs the difference; the
 * setters then change the value, rebuild the affected part of the loadout and call save(). A save
 * passes through the load lock and the batch counter before commit() writes the store and, once
 * that has succeeded, sends a snapshot to the game server. Currencies and stamina live in animated
 * values that are copied into the plain data before it is written. A failed write stays pending
 * and is retried by a timer.
 */
#include "game/SaveData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Json.h"
#include "engine/services/KeyValueStore.h"
#include "game/HttpSystem.h"
#include "game/Loadout.h"
#include "game/Main.h"
#include "game/SoundManager.h"
#include "game/tables/Tables.h"
#include "game/util/Utils.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/WeaponVo.h"

// These lists decide which stored ids the load accepts; an id outside them is treated as missing.
const std::vector<std::string> SaveData::soldierIDs{"s001", "s002", "s003"};
// The ids ultimateOf() builds, e009 to e011 for the three heroes, are not listed, so the load
// never puts one in a skill slot.
const std::vector<std::string> SaveData::skillIDs{"e004", "e005", "e006", "e007", "e008"};
// The first entry is the weapon given to a save that owns none.
const std::vector<std::string> SaveData::equipmentIDs{"w001", "w002", "w003", "w004", "w005"};
const std::vector<std::string> SaveData::heroIDs{"h001", "h012", "h013"};

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Stored values of the right shape, or none.
std::optional<double> asNumber(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // std::clamp would let a NaN through unchanged, so it has to be stopped before the callers
    // clamp.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<int> asInt(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        // Read as 64 bits first, so that a number too large for int is refused instead of wrapped.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    // A number stored with a fraction part still counts if it is whole: 3.0 gives 3, 3.5 gives
    // none. The range is tested before the cast because converting a double that does not fit an
    // int is undefined.
    const auto d = asNumber(v);
    if (!d || *d != std::floor(*d) || *d < std::numeric_limits<int>::min() || *d > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*d);
}

std::optional<std::string> asText(const nlohmann::json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<bool> asBool(const nlohmann::json& v) {
    if (!v.is_boolean()) return std::nullopt;
    return v.get<bool>();
}

// A stored item list merged over the defaults, by id: each id of the loadout
// list takes its first well-formed stored entry, or keeps its default one.
std::optional<std::vector<LockData>> mergedItems(const nlohmann::json& stored, const std::vector<LockData>& defaults) {
    if (!stored.is_array()) return std::nullopt;
    // Starting from the defaults fixes the ids and their order: a stored id that is not among them
    // is dropped, and an id the store lacks is kept.
    std::vector<LockData> out = defaults;
    for (auto& item : out) {
        for (auto& entry : stored) {
            auto read = LockData::fromStore(entry);
            // A malformed entry is passed over, so a later good one with the same id can still be
            // taken.
            if (!read || read->id != item.id) continue;
            item.level = std::clamp(read->level, 1, SaveData::kMaxItemLevel);
            item.lockFlag = std::clamp(read->lockFlag, -1, 1);
            break;
        }
    }
    return out;
}

// 20 entries of -1 to 3; missing entries locked; the first gate always open.
std::optional<std::vector<int>> checkedGates(const nlohmann::json& stored) {
    if (!stored.is_array()) return std::nullopt;
    std::vector<int> gates(SaveVo::kGateCount, -1);
    // An entry of 7 becomes 3, one that is no whole number becomes -1, and entries past the last
    // gate are ignored.
    for (std::size_t i = 0; i < gates.size() && i < stored.size(); ++i)
        gates[i] = std::clamp(asInt(stored[i]).value_or(-1), -1, 3);
    // Without an open first gate there would be none to play, as passGate() opens a gate only by
    // winning the one before it.
    gates[0] = std::max(gates[0], 0);
    return gates;
}

// Derives the id of a hero's ultimate from what follows the third character of the hero id: "h001"
// gives 8 + 1, so "e009", and "h012" gives 8 + 2, so "e010". An id of three characters or fewer
// counts as 0 and gives "e008".
std::string ultimateOf(const std::string& heroId) {
    const int n = heroId.size() > 3 ? Utils::parseInt(heroId.substr(3)) : 0;
    std::string num = std::to_string(8 + n);
    while (num.size() < 3) num.insert(num.begin(), '0');
    return "e" + num;
}

std::string numberJson(double v) { return engine::Json::write(engine::Json::number(v)); }

}  // namespace

double SaveData::nowMs() {
    // The stamina stamps are compared with this value, so they have to be taken from it too.
    // Without an App it is the system clock in whole milliseconds.
    if (const engine::App* app = Main::app()) return app->clock().nowMs();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

namespace {

// One attempt to open the store; on failure it books the next one through a timer and returns, so
// no frame is blocked. Exactly one path calls ready, and it books no further attempt. Both owner
// and store are captured by reference and must outlive the wait.
void tryStore(engine::Scope& owner, engine::KeyValueStore& store, double waitedMs,
              std::function<void()> ready, std::function<void()> stillLocked) {
    if (store.reopen()) {
        if (waitedMs > 0)
            engine::logInfo("store: free again after " + std::to_string(static_cast<long>(waitedMs)) + " ms");
        ready();
        return;
    }
    // The attempts come every 100 ms up to the limit and every 1000 ms after it. The test below
    // looks one step ahead, so the error and stillLocked come once, on the last attempt before the
    // limit.
    const bool saidSo = waitedMs >= SaveData::kStoreWaitMs;
    const double every = saidSo ? 1000 : 100;
    if (!saidSo && waitedMs + every >= SaveData::kStoreWaitMs) {
        engine::logError(
            "store: still locked by another program after " +
            std::to_string(static_cast<long>(SaveData::kStoreWaitMs)) +
            " ms; the game waits for it rather than start a new save over the one it cannot read");
        if (stillLocked) stillLocked();
    }
    // Without an App there is no timer, and the wait ends here without calling ready.
    engine::App* app = Main::app();
    if (!app) return;
    // Wall clock, owned by the waiting screen.
    app->timers().after(owner, every, [&owner, &store, waitedMs, every, ready, stillLocked] {
        tryStore(owner, store, waitedMs + every, ready, stillLocked);
    });
}

}  // namespace

void SaveData::waitForStore(engine::Scope& owner, engine::KeyValueStore& store, std::function<void()> ready,
                            std::function<void()> stillLocked) {
    tryStore(owner, store, 0, std::move(ready), std::move(stillLocked));
}

SaveData::SaveData(const Tables& tables, Loadout& loadout, engine::KeyValueStore& store, engine::Analytics& analytics,
                   HttpSystem* http)
    : tables_(tables), loadout_(loadout), store_(store), analytics_(analytics), http_(http) {
    // The setters below end in save(), which would write the defaults over the stored progress
    // before it has been read.
    bSaveLock = true;
    // Fills the level and unlock maps from the default lists; a list the store cannot supply
    // leaves these entries in place.
    set_soldierList(data.soldierList);
    set_skillList(data.skillList);
    set_equipmentList(data.equipmentList);
    coin.set(data.coin);
    goldIngot.set(data.goldIngot);
    power.set(data.power);
    starNum.set(0);
    // Connected after the defaults are set, so that those are not reported as balances.
    coin.changed.connect(scope_, [this](double v, double) { analytics_.coinBalance("金币", v); });
    goldIngot.changed.connect(scope_, [this](double v, double) { analytics_.coinBalance("元宝", v); });
    setLocalData();
}

SaveData::~SaveData() {
    // Cut first, so that the listeners and the retry timer, which capture this object, are gone
    // before it is.
    scope_.cut();
    if (!unsaved_) return;
    // A flush is enough: the failed commit() had already handed its values to the store.
    if (store_.flush())
        engine::logInfo("save: the store took the waiting save at the end");
    else
        engine::logError("save: the store refused the last save to the end; it is lost");
}

// --- load ---

void SaveData::setLocalData() {
    // Every setter used here calls save(); the lock makes those calls do nothing until all fields
    // are read, so a half-loaded state is never written. The order matters as well: lists come
    // before the slots that look up levels in them, gates before the current gate and the tutorial
    // step, hero and level before the experience.
    bSaveLock = true;
    repairs_.clear();
    auto get = [this](const char* key) { return store_.get(key); };

    // Currencies are kept within what a double counts exactly.
    const double coinRead = asNumber(get("coin")).value_or(data.coin);
    coin.set(std::clamp(coinRead, 0.0, kMaxCurrency));
    goldIngot.set(std::clamp(asNumber(get("goldIngot")).value_or(0), 0.0, kMaxCurrency));
    // A missing stamina value counts as full, while a missing currency falls back to its default
    // or 0.
    power.set(std::clamp(asNumber(get("power")).value_or(kMaxPower), 0.0, kMaxPower));

    set_soldierList(mergedItems(get("soliderList"), data.soldierList));
    set_skillList(mergedItems(get("skillList"), data.skillList));
    set_equipmentList(mergedItems(get("equipmentList"), data.equipmentList));
    set_gateList(checkedGates(get("gateList")));

    std::string hero = asText(get("heroId")).value_or("h001");
    if (!contains(heroIDs, hero)) hero = "h001";
    // This builds the hero with the level held so far; set_heroLevel() on the next line builds it
    // again with the stored one.
    set_heroId(hero);
    set_heroLevel(asInt(get("heroLevel")).value_or(1));

    // Reads a slot id and turns a missing, malformed or unknown one into "-1", the mark of an
    // empty slot.
    auto slot = [&](const char* key, const std::vector<std::string>& ids) {
        std::string id = asText(get(key)).value_or("-1");
        return contains(ids, id) ? id : std::string("-1");
    };
    // A second slot that carries the first slot's item is empty.
    auto pair = [&](const char* first, const char* second, const std::vector<std::string>& ids) {
        // With "s002" stored in both soldier slots, the first keeps it and the second becomes
        // "-1".
        const std::string one = slot(first, ids);
        std::string two = slot(second, ids);
        if (two == one) two = "-1";
        return std::pair{one, two};
    };
    const auto [soldier1, soldier2] = pair("soldier1ID", "soldier2ID", soldierIDs);
    set_soldier1ID(soldier1);
    set_soldier2ID(soldier2);
    const auto [skill1, skill2] = pair("skill1ID", "skill2ID", skillIDs);
    set_skill1ID(skill1);
    set_skill2ID(skill2);
    // Must follow set_equipmentList(), whose unlock flags decide whether the stored weapon may be
    // worn.
    set_equipment1ID(ownedWeapon(asText(get("equipment1ID"))));

    // Experience beyond what the level-ups up to the last level can use is damage.
    const int expCap = expCapacity(data.heroLevel);
    // If the levels still ahead need 100 and 200, the cap is 300: a stored 500 becomes 300 and is
    // noted for the log, a negative value becomes 0.
    const std::optional<int> expRead = asInt(get("exp"));
    set_exp(std::clamp(expRead.value_or(0), 0, expCap));
    if (expRead && *expRead > expCap)
        repairs_["exp"] = "more than level " + std::to_string(data.heroLevel) + " can hold";
    set_curMap(consistentCurMap(asInt(get("curMap")).value_or(0)));
    set_lastPlayTime(asInt(get("lastPlayTime")).value_or(0));
    set_lastEnergy(asInt(get("lastEnergy")).value_or(0));
    set_curTutStep(consistentTutStep(asInt(get("curTutStep"))));
    data.roleName = Utils::cutText(asText(get("roleName")).value_or("赵云"), kMaxTextChars);
    const int portrait = asInt(get("userPortraitId")).value_or(1);
    set_userPortraitId(portrait >= 1 && portrait <= Utils::kPortraitCount ? portrait : 1);
    novicePackTaken = asBool(get("novicePackTaken")).value_or(false);

    powerTimeStampHigh = std::max(0, asInt(get("powerTimeStampHigh")).value_or(0));
    // The low half keeps the clock's fraction of a millisecond: read as a whole
    // number it would be dropped, and the stamina clock would run hours early.
    powerTimeStampLow = std::max(0.0, asNumber(get("powerTimeStampLow")).value_or(0));
    // Joins the halves that setPowerTimeStamp() splits: 170000 and 1234567.5 give 1700001234567.5.
    powerTimeStamp = powerTimeStampHigh * 10000000.0 + powerTimeStampLow;
    // Stamina short of full always has a running clock.
    if (power.get() < kMaxPower && powerTimeStamp == 0) {
        // The clock starts from now, so a save that lost its stamp gets no stamina for the time
        // before this load.
        setPowerTimeStamp(nowMs());
        repairs_["powerTimeStampHigh"] = repairs_["powerTimeStampLow"] =
            "stamina short of full runs its clock";
    }

    set_soundOpen(asBool(get("soundOpen")).value_or(true));
    SoundManager::mute(data.soundOpen);

    // The first hero is open whatever the store says; the loop therefore starts at index 1 and
    // reads at most two entries.
    data.heroUnlock = {true, false, false};
    const nlohmann::json heroes = get("heroUnlock");
    if (heroes.is_array())
        for (std::size_t i = 1; i < 3 && i < heroes.size(); ++i) data.heroUnlock[i] = asBool(heroes[i]).value_or(false);

    // storedValues() reads the plain fields, so the clamped amounts must be copied there before
    // logRepairs() compares them with the store.
    data.coin = coin.get();
    data.goldIngot = goldIngot.get();
    data.power = power.get();
    logRepairs();
    // From here on save() works again. The corrected values are only in memory so far and reach
    // the store with the next save.
    bSaveLock = false;
}

// Adds up the experience needed at each level from the given one to the last. A level without
// table data, or with a need below 1 or at or above the int limit, adds nothing. The sum is kept
// in 64 bits and cut to the int range at the end.
int SaveData::expCapacity(int level) const {
    long long total = 0;
    for (int l = std::max(1, level); l <= kMaxHeroLevel; ++l) {
        const std::shared_ptr<ObjectVo> vo = tables_.getObjectData("hero", data.heroId, l);
        const double need = vo ? vo->needExp : 0;
        if (need >= 1 && need < std::numeric_limits<int>::max()) total += static_cast<long long>(need);
    }
    return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

// Derives the current gate from the gate list and uses the stored number only to see whether it
// differs. With gates 0 to 4 open, a stored 2 becomes 4. The result can be one past the last
// index, once the last gate is won, so it must not index the gate list unchecked.
int SaveData::consistentCurMap(int stored) {
    const int last = SaveVo::kGateCount - 1;
    int furthest = 0;
    for (int i = 0; i <= last; ++i)
        if (data.gateList[static_cast<std::size_t>(i)] >= 0) furthest = i;
    // The last gate won moves the current gate past it.
    if (data.gateList[static_cast<std::size_t>(last)] > 0) furthest = last + 1;
    if (stored == furthest) return stored;
    const bool locked = stored < 0 || stored > last || data.gateList[static_cast<std::size_t>(stored)] < 0;
    // Only the reason given in the log depends on this; both cases return the same gate.
    repairs_["curMap"] = locked ? "its gate is locked; the furthest open gate" : "the furthest open gate";
    return furthest;
}

int SaveData::consistentTutStep(std::optional<int> stored) {
    const bool gate2Open = data.gateList[1] >= 0;
    // A step that cannot be read replays the opening only for a player who has not got past gate 1.
    if (!stored) return gate2Open ? kLastTutStep : 0;
    // Gate 2 opens with the first win, long after the opening: a step of
    // the opening with gate 2 open would replay it and the naming.
    if (*stored <= 0 && gate2Open) {
        repairs_["curTutStep"] = "gate 2 is open: the tutorial is over";
        return kLastTutStep;
    }
    // With gate 2 still locked a negative step becomes 0; a step past the last becomes the last.
    return std::clamp(*stored, 0, kLastTutStep);
}

void SaveData::logRepairs() {
    // One line for every stored value the load did not take as it was.
    auto shown = [](const nlohmann::json& v) {
        // By default dump() throws on text that is not valid UTF-8; a damaged stored value must
        // not stop the load, so bad bytes are replaced.
        std::string text = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        const std::string cut = Utils::cutText(text, kLoggedChars);
        return cut.size() < text.size() ? cut + "..." : cut;
    };
    for (const auto& [key, now] : storedValues()) {
        // A key the store does not have is no repair, so a new save logs nothing here.
        if (!store_.has(key)) continue;
        const nlohmann::json stored = store_.get(key);
        // A null under an existing key is reported as unreadable, even if it should equal the new
        // value.
        if (!stored.is_null() && stored == now) continue;
        std::string line = "save: stored \"" + key + "\" was " +
                           (stored.is_null() ? "unreadable" : shown(stored)) + ", now " + shown(now);
        if (auto why = repairs_.find(key); why != repairs_.end()) line += " (" + why->second + ")";
        engine::logWarn(line);
    }
    repairs_.clear();
}

// --- save ---

std::vector<std::pair<std::string, nlohmann::json>> SaveData::storedValues() const {
    auto items = [](const std::vector<LockData>& list) {
        nlohmann::json out = nlohmann::json::array();
        for (auto& item : list) out.push_back(item.toStore());
        return out;
    };
    nlohmann::json gates = nlohmann::json::array();
    for (int g : data.gateList) gates.push_back(g);
    nlohmann::json heroes = nlohmann::json::array();
    for (bool h : data.heroUnlock) heroes.push_back(h);
    // The keys must be spelled as setLocalData() reads them, "soliderList" included, or the value
    // falls back to its default on the next load. A new field needs a line in both places.
    return {
        {"coin", engine::Json::number(data.coin)},
        {"goldIngot", engine::Json::number(data.goldIngot)},
        {"power", engine::Json::number(data.power)},
        {"soliderList", items(data.soldierList)},
        {"skillList", items(data.skillList)},
        {"equipmentList", items(data.equipmentList)},
        {"gateList", gates},
        {"heroUnlock", heroes},
        {"soldier1ID", data.soldier1ID},
        {"soldier2ID", data.soldier2ID},
        {"skill1ID", data.skill1ID},
        {"skill2ID", data.skill2ID},
        {"equipment1ID", data.equipment1ID},
        {"heroId", data.heroId},
        {"heroLevel", data.heroLevel},
        {"exp", data.exp},
        {"curMap", data.curMap},
        {"roleName", data.roleName},
        {"userPortraitId", data.userPortraitId},
        {"novicePackTaken", novicePackTaken},
        {"soundOpen", data.soundOpen},
        {"lastEnergy", data.lastEnergy},
        {"lastPlayTime", data.lastPlayTime},
        {"powerTimeStampHigh", engine::Json::number(powerTimeStampHigh)},
        {"powerTimeStampLow", engine::Json::number(powerTimeStampLow)},
        {"curTutStep", data.curTutStep},
    };
}

std::string SaveData::snapshot() const {
    // The name is dumped as JSON so that quotes and backslashes in it are escaped; the rest of the
    // text is joined by hand around it.
    const std::string name =
        nlohmann::json(data.roleName).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The stars are read from their animated value, the other amounts from the plain fields, which
    // commit() has refreshed just before.
    return "{\"name\":" + name + ",\"avatar\":" + numberJson(data.userPortraitId) + ",\"score\":" +
           numberJson(starNum.get()) + ", \"gold\":" + numberJson(data.goldIngot) + ",\"hp\":" +
           numberJson(data.power) + ",\"xp\":" + numberJson(data.heroLevel) + ",\"data\":" +
           engine::Json::write(data.toJson()) + "}";
}

// While one or more batches are open, save() only notes that it was called. The batch must not
// outlive the save it refers to.
SaveData::Batch::Batch(SaveData& save) : save_(save) {
    ++save_.batchDepth_;
}

SaveData::Batch::~Batch() {
    // With nested batches the inner ones only count down; the outermost writes, and only if save()
    // was called meanwhile. Changes are not rolled back when a batch ends early.
    if (--save_.batchDepth_ > 0 || !save_.batchSaved_) return;
    save_.batchSaved_ = false;
    // An exception leaving a destructor would end the program, so it is logged here.
    try {
        save_.save();
    } catch (const std::exception& e) {
        engine::logError(std::string("save: ") + e.what());
    }
}

void SaveData::save() {
    // Tested before the batch, so a save asked for during the load is dropped, not put off.
    if (bSaveLock) return;
    if (batchDepth_ > 0) {
        batchSaved_ = true;
        return;
    }
    commit();
}

void SaveData::commit() {
    data.coin = coin.get();
    data.goldIngot = goldIngot.get();
    data.power = power.get();
    // All values go to the store at each commit, and a single flush follows, so no caller has to
    // say what it changed.
    for (auto& [key, value] : storedValues()) store_.set(key, value);
    if (!store_.flush()) {
        // The error is logged only when the trouble begins; the retries that follow fail silently
        // until one succeeds.
        if (!unsaved_)
            engine::logError(
                "save: the store could not be written; the save is kept and tried again shortly");
        unsaved_ = true;
        scheduleRetry();
        return;
    }
    if (unsaved_) engine::logInfo("save: the store took the save that was waiting");
    unsaved_ = false;
    // Reached only after a successful flush, so the server is not sent progress that the local
    // store refused. Without a server client the save stays local.
    if (http_) http_->saveData(snapshot());
}

void SaveData::scheduleRetry() {
    engine::App* app = Main::app();
    // At most one retry is booked at a time, however many saves fail meanwhile.
    if (retryScheduled_ || !app) return;
    retryScheduled_ = true;
    // Wall clock, owned by the save: one try a second, never a wait inside a frame.
    app->timers().after(scope_, kRetryMs, [this] {
        // Cleared before commit(), which must be able to book the next retry if it fails again.
        retryScheduled_ = false;
        // Inside an open batch nothing is written, as its changes may be half done.
        if (unsaved_ && batchDepth_ == 0) commit();
    });
}

// Sets the stamp and its two stored halves together; changing powerTimeStamp alone would leave the
// old time in the store. For 1700001234567.5 the high half is 170000 and the low half 1234567.5. A
// value of 0 stops the clock.
void SaveData::setPowerTimeStamp(double ms) {
    powerTimeStamp = ms;
    powerTimeStampHigh = std::floor(ms / 10000000.0);
    powerTimeStampLow = ms - powerTimeStampHigh * 10000000.0;
}

// --- setters ---

int SaveData::levelIn(const std::map<std::string, int>& levels, const std::string& id) const {
    auto it = levels.find(id);
    // An id without an entry has level 0, which differs from the lowest level of 1 that the load
    // gives to listed items.
    return it == levels.end() ? 0 : it->second;
}

// Changes the stored id and the loadout together, so that they always name the same soldier. No id
// and "-1" both empty the slot. Any slot number other than 1 means the second.
std::string SaveData::setSoldierSlot(int slot, const std::optional<std::string>& id) {
    std::string& field = slot == 1 ? data.soldier1ID : data.soldier2ID;
    if (!id || *id == "-1") {
        field = "-1";
        loadout_.equipSoldier(slot, nullptr);
    } else {
        field = *id;
        loadout_.equipSoldier(slot, tables_.getObjectData("soldier", *id, levelIn(soldierLevel, *id)));
    }
    save();
    return field;
}

// Follows the same rules as the soldier slots, with the skill tables and skill levels.
std::string SaveData::setSkillSlot(int slot, const std::optional<std::string>& id) {
    std::string& field = slot == 1 ? data.skill1ID : data.skill2ID;
    if (!id || *id == "-1") {
        field = "-1";
        loadout_.equipSkill(slot, nullptr);
    } else {
        field = *id;
        loadout_.equipSkill(slot, tables_.getSkillData(*id, levelIn(skillLevel, *id)));
    }
    save();
    return field;
}

std::string SaveData::set_soldier1ID(const std::optional<std::string>& id) { return setSoldierSlot(1, id); }
std::string SaveData::set_soldier2ID(const std::optional<std::string>& id) { return setSoldierSlot(2, id); }
std::string SaveData::set_skill1ID(const std::optional<std::string>& id) { return setSkillSlot(1, id); }
std::string SaveData::set_skill2ID(const std::optional<std::string>& id) { return setSkillSlot(2, id); }

// The ultimate has no level of its own: it is looked up with the hero's level, so a change of hero
// or of level has to rebuild both.
void SaveData::rebuildHero() {
    loadout_.equipHero(tables_.getObjectData("hero", data.heroId, data.heroLevel),
                       tables_.getSkillData(ultimateOf(data.heroId), data.heroLevel));
}

void SaveData::rebuildWeapon() {
    // The table returns a general object; the cast gives null if there is none or it is not a
    // weapon, and that null is passed on to the loadout.
    loadout_.equipWeapon(std::dynamic_pointer_cast<WeaponVo>(
        tables_.getObjectData("weapon", data.equipment1ID, levelIn(equipmentLevel, data.equipment1ID))));
}

std::string SaveData::set_heroId(const std::string& id) {
    data.heroId = id;
    rebuildHero();
    save();
    return data.heroId;
}

int SaveData::set_heroLevel(int level) {
    // Keeps the level within 1 and the last level before it is used for the table lookup.
    level = std::clamp(level, 1, kMaxHeroLevel);
    analytics_.accountLevel(data.heroLevel);
    data.heroLevel = level;
    rebuildHero();
    save();
    return data.heroLevel;
}

// Finds a weapon the player may wear. The answer is the given id if it is unlocked, nothing if the
// id is unusable but the weapon already set is unlocked, else the first unlocked weapon of the
// list. Nothing tells set_equipment1ID() to keep the current one.
std::optional<std::string> SaveData::ownedWeapon(std::optional<std::string> id) {
    if (id && !contains(equipmentIDs, *id)) id.reset();
    const std::string wanted = id.value_or(data.equipment1ID);
    if (levelIn(equipmentUnlocked, wanted) == 1) return id;
    for (const LockData& w : data.equipmentList)
        if (w.lockFlag == 1) return w.id;
    // No weapon is owned at all: the first one is, as on a new save.
    setEquipmentFlag(equipmentIDs.front(), 1);
    return equipmentIDs.front();
}

std::string SaveData::set_equipment1ID(const std::optional<std::string>& id) {
    // Without an id the weapon stays the same, but it is still rebuilt, as its level may have been
    // loaded since.
    if (id) data.equipment1ID = *id;
    rebuildWeapon();
    save();
    return data.equipment1ID;
}

// The flag is held twice: lookups use the map, while the store is written from the list. Both
// change here, and the caller has to save.
void SaveData::setEquipmentFlag(const std::string& id, int flag) {
    equipmentUnlocked[id] = flag;
    for (auto& w : data.equipmentList)
        if (w.id == id) {
            w.lockFlag = flag;
            break;
        }
}

int SaveData::set_equipmentUnlocked(const std::string& id, int flag) {
    setEquipmentFlag(id, flag);
    save();
    return flag;
}

int SaveData::set_equipmentUnlocked(const std::vector<std::string>& ids, int flag) {
    // The whole group is flagged before the one save.
    for (const std::string& id : ids) setEquipmentFlag(id, flag);
    save();
    return flag;
}

int SaveData::set_curMap(int index) {
    data.curMap = index;
    save();
    return data.curMap;
}

int SaveData::set_exp(int exp) {
    data.exp = exp;
    save();
    return data.exp;
}

std::string SaveData::set_roleName(const std::string& name) {
    data.roleName = name;
    save();
    return data.roleName;
}

int SaveData::set_userPortraitId(int id) {
    data.userPortraitId = id;
    save();
    return data.userPortraitId;
}

bool SaveData::set_soundOpen(bool open) {
    data.soundOpen = open;
    save();
    return data.soundOpen;
}

int SaveData::set_curTutStep(int step) {
    data.curTutStep = step;
    save();
    return data.curTutStep;
}

int SaveData::set_lastPlayTime(int value) {
    data.lastPlayTime = value;
    save();
    return data.lastPlayTime;
}

int SaveData::set_lastEnergy(int value) {
    data.lastEnergy = value;
    save();
    return data.lastEnergy;
}

std::vector<LockData>& SaveData::listOf(Kind kind) {
    // A kind that is neither soldier nor skill is taken as equipment; the three selectors have to
    // agree on this.
    return kind == Kind::Soldier ? data.soldierList : kind == Kind::Skill ? data.skillList : data.equipmentList;
}

std::map<std::string, int>& SaveData::levelsOf(Kind kind) {
    return kind == Kind::Soldier ? soldierLevel : kind == Kind::Skill ? skillLevel : equipmentLevel;
}

std::map<std::string, int>& SaveData::flagsOf(Kind kind) {
    return kind == Kind::Soldier ? soldierUnlocked : kind == Kind::Skill ? skillUnlocked : equipmentUnlocked;
}

// Replaces a list and copies its levels and flags into the maps used for lookups. Without a list
// everything stays as it was. It does not save.
void SaveData::setList(Kind kind, const std::optional<std::vector<LockData>>& list) {
    if (!list) return;
    listOf(kind) = *list;
    for (auto& item : *list) {
        levelsOf(kind)[item.id] = item.level;
        flagsOf(kind)[item.id] = item.lockFlag;
    }
}

void SaveData::set_soldierList(const std::optional<std::vector<LockData>>& list) { setList(Kind::Soldier, list); }
void SaveData::set_skillList(const std::optional<std::vector<LockData>>& list) { setList(Kind::Skill, list); }
void SaveData::set_equipmentList(const std::optional<std::vector<LockData>>& list) {
    setList(Kind::Equipment, list);
}

void SaveData::set_gateList(const std::optional<std::vector<int>>& list) {
    if (!list) return;
    data.gateList = *list;
    // Stars are counted anew from the list, where -1 is locked and 0 is open but not won: 3, 2, 0,
    // -1 gives 5.
    double stars = 0;
    for (int g : data.gateList)
        if (g > 0) stars += g;
    starNum.set(stars);
}

// --- operations ---

bool SaveData::affordable(int coinCost, int jadeCost) const {
    // A negative cost counts as 0, and a balance equal to the cost is enough.
    return coin.get() >= std::max(0, coinCost) && goldIngot.get() >= std::max(0, jadeCost);
}

void SaveData::pay(int coinCost, int jadeCost) {
    // Does not check the balance: callers ask affordable() first. A cost of 0 or less leaves the
    // balance alone, so it never adds money.
    if (coinCost > 0) coin.set(coin.get() - coinCost);
    if (jadeCost > 0) goldIngot.set(goldIngot.get() - jadeCost);
}

// Both refusals come before the first change, so a false result means that nothing was paid or
// raised.
bool SaveData::upgrade(Kind kind, const std::string& id, int coinCost, int jadeCost) {
    if (!affordable(coinCost, jadeCost)) return false;
    auto& list = listOf(kind);
    auto it = std::find_if(list.begin(), list.end(), [&](const LockData& d) { return d.id == id; });
    if (it == list.end()) {
        engine::logError("upgrade of an item the save does not hold: " + id);
        return false;
    }
    it->level += 1;
    // The map has to follow the list, or equipping the item later would look up its old level.
    levelsOf(kind)[id] = it->level;
    // An item in use was looked up with its old level, so its slot is filled again with the new
    // one; an item not in use needs nothing more.
    switch (kind) {
        case Kind::Soldier:
            if (data.soldier1ID == id) loadout_.equipSoldier(1, tables_.getObjectData("soldier", id, it->level));
            else if (data.soldier2ID == id) loadout_.equipSoldier(2, tables_.getObjectData("soldier", id, it->level));
            break;
        case Kind::Skill:
            if (data.skill1ID == id) loadout_.equipSkill(1, tables_.getSkillData(id, it->level));
            else if (data.skill2ID == id) loadout_.equipSkill(2, tables_.getSkillData(id, it->level));
            break;
        case Kind::Equipment:
            if (data.equipment1ID == id) rebuildWeapon();
            break;
    }
    pay(coinCost, jadeCost);
    save();
    return true;
}

bool SaveData::upgradeSoldierLevel(const std::string& id, int coinCost, int jadeCost) {
    return upgrade(Kind::Soldier, id, coinCost, jadeCost);
}

bool SaveData::upgradeSkillLevel(const std::string& id, int coinCost, int jadeCost) {
    return upgrade(Kind::Skill, id, coinCost, jadeCost);
}

bool SaveData::upgradeEquipmentLevel(const std::string& id, int coinCost, int jadeCost) {
    return upgrade(Kind::Equipment, id, coinCost, jadeCost);
}

bool SaveData::unlockEquipment(const std::string& id, int coinCost, int jadeCost) {
    if (!affordable(coinCost, jadeCost)) return false;
    // Payment and unlock are both made before the save, so they are written together.
    pay(coinCost, jadeCost);
    setEquipmentFlag(id, 1);
    save();
    return true;
}

bool SaveData::unlockHero2(int jadeCost) {
    jadeCost = std::max(0, jadeCost);
    if (goldIngot.get() < jadeCost) return false;
    {
        // setHeroUnlock() saves as well; the batch turns both calls into one write. The inner
        // block ends it before the analytics calls.
        const Batch one = batch();
        goldIngot.set(goldIngot.get() - jadeCost);
        setHeroUnlock(1, true);
        save();
    }
    analytics_.itemBought("解锁英雄", "解锁角色", 1, jadeCost, "玉璧", "home");
    // The balance is read after the payment: 100 less a cost of 60 reports 40 left.
    analytics_.currencySpent("解锁英雄", "玉璧", jadeCost, goldIngot.get());
    return true;
}

bool SaveData::setHeroUnlock(int index, bool flag) {
    // False can mean a bad index as well as a hero that was set to locked.
    if (index < 0 || index >= static_cast<int>(data.heroUnlock.size())) return false;
    data.heroUnlock[static_cast<std::size_t>(index)] = flag;
    save();
    return flag;
}

bool SaveData::getHeroUnlock(int index) const {
    if (index < 0 || index >= static_cast<int>(data.heroUnlock.size())) return false;
    return data.heroUnlock[static_cast<std::size_t>(index)];
}

// Records a win. For a first win on gate 0, its entry goes from 0 to 1, gate 1 from -1 to 0 and
// the current gate from 0 to 1. Later wins add a star up to 3. A win on a locked gate, or on one
// with 3 stars, changes nothing.
void SaveData::passGate(int index) {
    if (index < 0 || index >= SaveVo::kGateCount) return;
    const Batch one = batch();
    int& entry = data.gateList[static_cast<std::size_t>(index)];
    if (entry == 0) {
        entry = 1;
        starNum.set(starNum.get() + 1);
        if (index + 1 < SaveVo::kGateCount) {
            int& next = data.gateList[static_cast<std::size_t>(index + 1)];
            // A next gate that is already open keeps its stars.
            if (next < 0) next = 0;
            // The current gate only moves forward; winning an earlier gate does not pull it back.
            if (data.curMap < index + 1) data.curMap = index + 1;
            set_curMap(data.curMap);
        }
    } else if (entry == 1 || entry == 2) {
        entry += 1;
        starNum.set(starNum.get() + 1);
    }
    save();
}

// Gives the difficulty of the next play from the stars won: 0 gives 1, 1 gives 2, 2 and 3 give 3.
// A locked gate or a bad index gives 1.
int SaveData::getDifficulty(int index) const {
    if (index < 0 || index >= static_cast<int>(data.gateList.size())) return 1;
    const int entry = data.gateList[static_cast<std::size_t>(index)];
    if (entry < 1) return 1;
    if (entry >= 3) return 3;
    return entry + 1;
}

bool SaveData::costPower(double n) {
    // Written as a negated comparison so that NaN is refused along with negative amounts.
    if (!(n >= 0) || power.get() < n) return false;
    // Taking from full stamina starts the clock; so does stamina short of
    // full whose clock stands.
    const double after = power.get() - n;
    // Tested before the stamina is changed, as it asks whether it was full. Taking 5 from 80
    // starts the clock now; taking 5 more from 75 keeps the running stamp, so the time already
    // waited counts. Taking 0 from full starts nothing.
    if ((power.get() == kMaxPower || powerTimeStamp == 0) && after < kMaxPower) setPowerTimeStamp(nowMs());
    power.set(after);
    save();
    return true;
}
