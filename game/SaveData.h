#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AnimValue.h"
#include "engine/core/Scope.h"
#include "game/vo/LockData.h"
#include "game/vo/SaveVo.h"

namespace engine {
class Analytics;
class KeyValueStore;
}  // namespace engine

class HttpSystem;
class Tables;
struct Loadout;

// The player's save: the model, the observable currencies and stamina, the
// level and lock maps of the items, the stamina clock; loaded once from the
// store, and on every change written back whole, flushed and uploaded.
class SaveData {
public:
    // The soldiers, skills and weapons of the loadout screens, in their order.
    static const std::vector<std::string> soldierIDs;
    static const std::vector<std::string> skillIDs;
    static const std::vector<std::string> equipmentIDs;
    // The three heroes, in the order of the unlock flags.
    static const std::vector<std::string> heroIDs;

    static constexpr double kMaxPower = 80;
    // The last hero level with a row in the level table.
    static constexpr int kMaxHeroLevel = 20;
    static constexpr int kLastTutStep = 13;
    // Item levels run 1 to 20.
    static constexpr int kMaxItemLevel = 20;
    // A stored text longer than this many characters is cut at load.
    static constexpr std::size_t kMaxTextChars = 32;
    // Coins and jade are whole numbers a double counts exactly.
    static constexpr double kMaxCurrency = 9007199254740991.0;
    // How much of a repaired value its log line quotes.
    static constexpr std::size_t kLoggedChars = 40;
    // How long a save the store refused waits before it is tried again.
    static constexpr double kRetryMs = 1000;

    // Loads the store; the loadout gets the equipped value objects, read from
    // the tables, now and on every change. With no client nothing is uploaded.
    SaveData(const Tables& tables, Loadout& loadout, engine::KeyValueStore& store, engine::Analytics& analytics,
             HttpSystem* http);
    // A save the store still refused gets a last try.
    ~SaveData();
    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

    // Gathers the saves of one game action (a win, a purchase, an upgrade,
    // the naming) into one: while any batch is open a save only marks the
    // save changed; the last batch to close writes every key, flushes once
    // and uploads once, so the action reaches the store whole or not at all.
    class Batch {
    public:
        explicit Batch(SaveData& save);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SaveData& save_;
    };
    [[nodiscard]] Batch batch() { return Batch(*this); }

    // Writes every key, flushes, then uploads the snapshot; nothing while
    // locked; inside a batch, once when the batch ends. A flush that fails
    // (the store busy or the disk full) is kept and tried again at the next
    // save or the next retry, whichever comes first.
    void save();
    // Whether a save is waiting to reach the store.
    bool unsaved() const { return unsaved_; }
    // The load; run once by the constructor.
    void setLocalData();
    void setPowerTimeStamp(double ms);

    // The snapshot uploaded after a save.
    std::string snapshot() const;
    // Every stored key with its value, in the order save writes them.
    std::vector<std::pair<std::string, nlohmann::json>> storedValues() const;

    // --- getters ---
    const std::string& get_heroId() const { return data.heroId; }
    int get_heroLevel() const { return data.heroLevel; }
    int get_exp() const { return data.exp; }
    const std::string& get_roleName() const { return data.roleName; }
    int get_userPortraitId() const { return data.userPortraitId; }
    int get_lastNameId() const { return data.lastNameId; }
    int get_firstNameId() const { return data.firstNameId; }
    bool get_soundOpen() const { return data.soundOpen; }
    int get_curMap() const { return data.curMap; }
    const std::vector<int>& get_gateList() const { return data.gateList; }
    const std::string& get_soldier1ID() const { return data.soldier1ID; }
    const std::string& get_soldier2ID() const { return data.soldier2ID; }
    const std::string& get_skill1ID() const { return data.skill1ID; }
    const std::string& get_skill2ID() const { return data.skill2ID; }
    const std::string& get_equipment1ID() const { return data.equipment1ID; }
    const std::vector<bool>& get_heroUnlock() const { return data.heroUnlock; }
    const std::vector<LockData>& get_soldierList() const { return data.soldierList; }
    const std::vector<LockData>& get_skillList() const { return data.skillList; }
    const std::vector<LockData>& get_equipmentList() const { return data.equipmentList; }
    int get_curTutStep() const { return data.curTutStep; }
    int get_lastPlayTime() const { return data.lastPlayTime; }
    int get_lastEnergy() const { return data.lastEnergy; }

    // --- setters (each saves unless told otherwise) ---
    // None or "-1" empties the slot.
    std::string set_soldier1ID(const std::optional<std::string>& id);
    std::string set_soldier2ID(const std::optional<std::string>& id);
    std::string set_skill1ID(const std::optional<std::string>& id);
    std::string set_skill2ID(const std::optional<std::string>& id);
    std::string set_heroId(const std::string& id);
    // 0 (or less) becomes 1; above the last level becomes the last level.
    int set_heroLevel(int level);
    // None keeps the weapon; the weapon's value object is rebuilt either way.
    std::string set_equipment1ID(const std::optional<std::string>& id);
    int set_equipmentUnlocked(const std::string& id, int flag);
    // The same flag for several weapons, in one save.
    int set_equipmentUnlocked(const std::vector<std::string>& ids, int flag);
    int set_curMap(int index);
    int set_exp(int exp);
    std::string set_roleName(const std::string& name);
    int set_userPortraitId(int id);
    bool set_soundOpen(bool open);
    int set_curTutStep(int step);
    int set_lastPlayTime(int value);
    int set_lastEnergy(int value);
    // These four replace the model's list and refresh the maps; none changes
    // nothing; they do not save.
    void set_soldierList(const std::optional<std::vector<LockData>>& list);
    void set_skillList(const std::optional<std::vector<LockData>>& list);
    void set_equipmentList(const std::optional<std::vector<LockData>>& list);
    void set_gateList(const std::optional<std::vector<int>>& list);

    // --- operations ---
    bool upgradeSoldierLevel(const std::string& id, int coinCost, int jadeCost);
    bool upgradeSkillLevel(const std::string& id, int coinCost, int jadeCost);
    bool upgradeEquipmentLevel(const std::string& id, int coinCost, int jadeCost);
    // Forges a weapon: pays, marks it owned, saves once.
    bool unlockEquipment(const std::string& id, int coinCost, int jadeCost);
    bool unlockHero2(int jadeCost);
    bool setHeroUnlock(int index, bool flag);
    bool getHeroUnlock(int index) const;
    // Records a win of the gate (0 to 19).
    void passGate(int index);
    // 1 until the gate is first won, then 2, then 3.
    int getDifficulty(int index) const;
    // Takes stamina; false (nothing changed) when there is not enough.
    bool costPower(double n);

    SaveVo data;
    engine::AnimValue coin;
    engine::AnimValue goldIngot;
    engine::AnimValue power;
    engine::AnimValue starNum;
    std::map<std::string, int> soldierLevel, skillLevel, equipmentLevel;
    std::map<std::string, int> soldierUnlocked, skillUnlocked, equipmentUnlocked;
    double powerTimeStamp = 0;
    double powerTimeStampHigh = 0;
    double powerTimeStampLow = 0;
    bool novicePackTaken = false;
    bool bSaveLock = true;

    // The wall clock in milliseconds (the app's clock when there is an app).
    static double nowMs();

    // At start, before any save is read: calls ready once the store can be
    // read, trying again every 100 ms on the wall clock. Still locked after
    // kStoreWaitMs, it says so in the log, calls stillLocked once and goes on
    // trying every second: the game never starts a new save over one it
    // could not read.
    static void waitForStore(engine::Scope& owner, engine::KeyValueStore& store, std::function<void()> ready,
                             std::function<void()> stillLocked);
    static constexpr double kStoreWaitMs = 5000;

private:
    enum class Kind { Soldier, Skill, Equipment };
    std::vector<LockData>& listOf(Kind kind);
    std::map<std::string, int>& levelsOf(Kind kind);
    std::map<std::string, int>& flagsOf(Kind kind);
    void setList(Kind kind, const std::optional<std::vector<LockData>>& list);
    bool upgrade(Kind kind, const std::string& id, int coinCost, int jadeCost);
    bool affordable(int coinCost, int jadeCost) const;
    void pay(int coinCost, int jadeCost);
    void setEquipmentFlag(const std::string& id, int flag);
    std::string setSoldierSlot(int slot, const std::optional<std::string>& id);
    std::string setSkillSlot(int slot, const std::optional<std::string>& id);
    void rebuildHero();
    void rebuildWeapon();
    int levelIn(const std::map<std::string, int>& levels, const std::string& id) const;
    // The stored weapon (none: the model's) when it is owned, else the first owned one.
    std::optional<std::string> ownedWeapon(std::optional<std::string> id);

    // The experience that the level-ups from this level to the last can use.
    int expCapacity(int level) const;
    // The furthest open gate, whatever the stored index says.
    int consistentCurMap(int stored);
    // The stored step, or the tutorial's end where the gates show it is past.
    int consistentTutStep(std::optional<int> stored);
    // Logs every stored value that the load changed: the key, what was stored, what it is now.
    void logRepairs();
    // Writes every key and flushes once; uploads when the flush succeeded.
    void commit();
    void scheduleRetry();

    const Tables& tables_;
    Loadout& loadout_;
    engine::KeyValueStore& store_;
    engine::Analytics& analytics_;
    HttpSystem* http_;
    std::map<std::string, std::string> repairs_;  // why a key was changed at load
    int batchDepth_ = 0;
    bool batchSaved_ = false;
    bool unsaved_ = false;
    bool retryScheduled_ = false;
    engine::Scope scope_;
};
