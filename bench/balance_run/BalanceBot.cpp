#include "bench/balance_run/BalanceBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/battle/Building.h"
#include "game/battle/GameObject.h"
#include "game/battle/Hero.h"
#include "game/battle/ui/BattleUI.h"
#include "game/gui/CDButton.h"
#include "game/scene/GameScene.h"
#include "game/scene/loadout/LoadoutRules.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/TollgateVo.h"
#include "game/vo/UnlockVo.h"
#include "game/vo/WeaponVo.h"

namespace {

// What the bot carries, slot 1 and slot 2, each once its unlock rule holds.
const std::vector<std::string> kSoldiers = {"s001", "s002"};
const std::vector<std::string> kSkills = {"e004", "e005"};
// A skill is worth casting on an enemy soldier or general this near ahead.
constexpr double kSkillReach = 500;
// Below this share of his HP the energy for the heal is kept back.
constexpr double kKeepHealBelow = 0.9;
// Below the first share of his HP the hero falls back behind his soldiers
// until he has the second again.
constexpr double kFallBackBelow = 0.3, kFallBackUntil = 0.95;
// Where he falls back to: past his castle's gate, or just behind the
// foremost building he must keep.
constexpr double kFallBackX = 300, kBehindGuarded = 100;
// The least time left on the clock, in seconds, to fall back.
constexpr double kFallBackTime = 45;

}  // namespace

std::map<std::string, nlohmann::json> BalanceBot::newPlayer() {
    return {{"curTutStep", SaveData::kLastTutStep}, {"soldier1ID", "s001"}};
}

SaveData& BalanceBot::save() const { return game_.save(); }

const Tables& BalanceBot::tables() const { return *game_.context(); }

GameScene* BalanceBot::battle() const {
    engine::Entity* top = game_.topScene();
    return top ? top->get<GameScene>() : nullptr;
}

bool BalanceBot::waitFor(const std::string& screen, int frames) {
    const ::testing::AssertionResult r = game_.runUntilScreen(screen, frames);
    if (!r) failure_ = r.message();
    return static_cast<bool>(r);
}

::testing::AssertionResult BalanceBot::reachHome() {
    ::testing::AssertionResult r = game_.runUntilScreen("StartScene", 900);
    if (!r) return r;
    // On a busy machine the title may take the first Enter before it listens: press again.
    for (int tries = 0; tries < 3; ++tries) {
        game_.step(30);
        game_.hold("Enter", 2);
        r = game_.runUntilScreen("HomeScene", 300);
        if (r) break;
    }
    if (r) game_.step(30);
    return r;
}

std::map<std::string, nlohmann::json> BalanceBot::savedKeys() const {
    std::map<std::string, nlohmann::json> keys;
    for (auto& [key, value] : save().storedValues()) keys[key] = value;
    return keys;
}

std::string BalanceBot::loadout() const {
    const SaveData& s = save();
    auto level = [](const std::map<std::string, int>& levels, const std::string& id) {
        const auto it = levels.find(id);
        return id + ":" + std::to_string(it == levels.end() ? 1 : it->second);
    };
    std::string text = level(s.equipmentLevel, s.get_equipment1ID());
    for (const std::string& id : {s.get_soldier1ID(), s.get_soldier2ID()})
        if (id != "-1") text += " " + level(s.soldierLevel, id);
    for (const std::string& id : {s.get_skill1ID(), s.get_skill2ID()})
        if (id != "-1") text += " " + level(s.skillLevel, id);
    return text;
}

// ---------------------------------------------------------------- between gates

void BalanceBot::openNext(int gate) {
    SaveData& s = save();
    s.passGate(gate - 1);
    if (gate > s.get_curMap()) s.set_curMap(gate);
}

void BalanceBot::carry(std::vector<std::string>& bought) {
    SaveData& s = save();
    const Tables& tables = this->tables();
    auto eligible = [&](const std::string& id) {
        return LoadoutRules::eligible(tables.getUnlockData(id).get(), s.get_curMap(), s.get_heroLevel());
    };
    // An empty slot takes its item once the item may be used; nothing is ever swapped out.
    auto fill = [&](const std::string& slot, const std::string& id, auto setter) {
        if (slot != "-1" || !eligible(id)) return;
        (s.*setter)(id);
        bought.push_back("carry " + id);
    };
    fill(s.get_soldier1ID(), kSoldiers[0], &SaveData::set_soldier1ID);
    fill(s.get_soldier2ID(), kSoldiers[1], &SaveData::set_soldier2ID);
    fill(s.get_skill1ID(), kSkills[0], &SaveData::set_skill1ID);
    fill(s.get_skill2ID(), kSkills[1], &SaveData::set_skill2ID);
}

bool BalanceBot::tryUpgrade(Item item, const std::string& id, std::vector<std::string>& bought) {
    if (id == "-1") return false;
    SaveData& s = save();
    const Tables& tables = this->tables();
    const auto& levels = item == Item::Weapon ? s.equipmentLevel : item == Item::Soldier ? s.soldierLevel : s.skillLevel;
    const auto at = levels.find(id);
    const int level = at == levels.end() ? 1 : at->second;
    if (LoadoutRules::atCap(level)) return false;
    double coin = -1, jade = -1;
    int need = -1;
    if (item == Item::Skill) {
        const auto vo = tables.getSkillData(id, level);
        if (!vo) return false;
        coin = vo->costCoin, jade = vo->costGold, need = vo->needlv;
    } else {
        const auto vo = tables.getObjectData(item == Item::Weapon ? "weapon" : "soldier", id, level);
        if (!vo) return false;
        coin = vo->costCoin, jade = vo->costGold;
        need = item == Item::Soldier ? vo->needGate : vo->needLvl;
    }
    const bool gate = item == Item::Soldier;
    const auto req = LoadoutRules::requirement(gate ? LoadoutRules::Need::Gate : LoadoutRules::Need::HeroLevel, need,
                                               gate ? s.get_curMap() : s.get_heroLevel());
    if (!req.met) return false;
    const int coins = LoadoutRules::charge(coin), jades = LoadoutRules::charge(jade);
    const bool ok = item == Item::Weapon    ? s.upgradeEquipmentLevel(id, coins, jades)
                    : item == Item::Soldier ? s.upgradeSoldierLevel(id, coins, jades)
                                            : s.upgradeSkillLevel(id, coins, jades);
    if (ok) bought.push_back(id + " to " + std::to_string(level + 1));
    return ok;
}

std::vector<std::string> BalanceBot::shop() {
    std::vector<std::string> bought;
    SaveData& s = save();
    const Tables& tables = this->tables();
    // Stamina is topped up between gates: the run is about strength, not waiting.
    s.power.set(SaveData::kMaxPower);
    s.save();
    // What a visit of the weapon screen stores: a weapon whose condition now holds may be forged.
    for (const std::string& id : SaveData::equipmentIDs) {
        const bool ok = LoadoutRules::eligible(tables.getUnlockData(id).get(), s.get_curMap(), s.get_heroLevel());
        const auto visit = LoadoutRules::flagAfterVisit(LoadoutRules::Unlocks::Forgeable, s.equipmentUnlocked[id], ok);
        if (visit.store) s.set_equipmentUnlocked(id, visit.flag);
    }
    carry(bought);
    const std::vector<std::string>& weapons = SaveData::equipmentIDs;
    for (bool any = true; any;) {
        any = false;
        // The strongest forgeable weapon past the equipped one is forged and equipped first.
        const auto equipped = std::find(weapons.begin(), weapons.end(), s.get_equipment1ID()) - weapons.begin();
        for (auto i = static_cast<std::ptrdiff_t>(weapons.size()) - 1; i > equipped; --i) {
            const std::string& id = weapons[static_cast<std::size_t>(i)];
            if (s.equipmentUnlocked[id] != 0) continue;
            const auto vo = std::dynamic_pointer_cast<WeaponVo>(tables.getObjectData("weapon", id, s.equipmentLevel[id]));
            if (!vo || !s.unlockEquipment(id, LoadoutRules::charge(vo->unlockCostCoin),
                                          LoadoutRules::charge(vo->unlockCostGold)))
                continue;
            s.set_equipment1ID(id);
            bought.push_back("forge " + id);
            any = true;
            break;
        }
        // Then one level each, round the loadout: weapon, soldier 1, soldier 2, skill 1, skill 2.
        any |= tryUpgrade(Item::Weapon, s.get_equipment1ID(), bought);
        for (const std::string& id : {s.get_soldier1ID(), s.get_soldier2ID()}) any |= tryUpgrade(Item::Soldier, id, bought);
        for (const std::string& id : {s.get_skill1ID(), s.get_skill2ID()}) any |= tryUpgrade(Item::Skill, id, bought);
    }
    return bought;
}

// ---------------------------------------------------------------- the battle

void BalanceBot::tap(const std::string& key) {
    game_.press(key);
    tapped_.insert(key);
}

void BalanceBot::hold(const std::string& key, bool down) {
    if (down == (held_.count(key) > 0)) return;
    if (down) {
        game_.press(key);
        held_.insert(key);
    } else {
        game_.release(key);
        held_.erase(key);
    }
}

void BalanceBot::releaseAll() {
    for (const std::string& k : tapped_) game_.release(k);
    tapped_.clear();
    for (const std::string& k : std::set<std::string>(held_)) hold(k, false);
    if (!down_.empty()) game_.release(down_);
    down_.clear();
    seen_.clear();
    fallingBack_ = false;
    afterGeneral_ = false;
    lastTap_.clear();
}

BalanceBot::Intent BalanceBot::decide(GameScene& scene) {
    Intent want;
    Hero* hero = scene.mainRole.get();
    BattleUI* ui = scene.ui;
    if (!hero || !ui || !(hero->HP.get() > 0)) return want;
    if (scene.paused) {
        // Any key moves the story on; the banner and the HUD ignore it.
        if (!scene.kaishidaAnimFinished && game_.frame() % 30 == 0) want.tap = "Enter";
        return want;
    }
    // The goal is the nearest enemy soldier or general (the minimap shows
    // them all); failing one, the nearest building that shoots or that the
    // gate's task counts. A castle or barricade of no account is left alone:
    // standing at it, the hero would strike it while archers shot him. When
    // the task is a building, a soldier that has got past the hero is left to
    // his own soldiers unless it is within his reach: turning back for each
    // one, he would never reach the building in time. When the task is a
    // general who has come in behind the hero (nearer his castle), the hero
    // goes back for him and from then on keeps after him, unless a soldier
    // stands within reach.
    const std::string& task = scene.mapVo->param1;
    const bool buildingTask = scene.outcome.isKill() && !task.empty() && task[0] == 'b';
    const bool generalTask = scene.outcome.isKill() && !task.empty() && task[0] == 'h';
    const GameObject* goal = nullptr;
    const GameObject* general = nullptr;
    bool goalIsUnit = false, unitAhead = false;
    for (const engine::Handle<GameObject>& h : scene.ObjectArr) {
        const GameObject* u = h.get();
        if (!u || u->camp == hero->camp || !(u->HP.get() > 0)) continue;
        const double dx = u->x.get() - hero->x.get();
        const bool unit = !u->isBuilding();
        if (unit && dx * hero->dir > 0 && dx * hero->dir < kSkillReach) unitAhead = true;
        if (!unit) {
            const auto* b = dynamic_cast<const Building*>(u);
            if (!(b && b->canAttack) && u->id != task) continue;
        }
        if (unit && buildingTask && dx < -hero->atkRange) continue;
        if (generalTask && u->id == task) {
            if (dx < 0) afterGeneral_ = true;
            if (afterGeneral_) general = u;
        }
        if (goalIsUnit && !unit) continue;
        if (!goal || (unit && !goalIsUnit) || std::abs(dx) < std::abs(goal->x.get() - hero->x.get())) {
            goal = u;
            goalIsUnit = unit;
        }
    }
    // The hero strikes only while he stands: he walks to the goal, turning
    // back for one behind him, and stops once it is in reach. With none he
    // waits ahead, short of the reach of what stands in his way.
    if (general && !(goal && std::abs(goal->x.get() - hero->x.get()) <= hero->atkRange)) goal = general;
    goalText_ = goal ? goal->id + " " + std::to_string(std::lround(goal->x.get())) : "";
    const double gx = goal ? goal->x.get() - hero->x.get() : 0;
    const bool inReach = goal && std::abs(gx) <= hero->atkRange;
    const bool front = hero->x.get() < scene.walkLine - 140 - hero->atkRange - 20;
    want.dir = goal ? (inReach ? 0 : gx > 0 ? 1 : -1) : front ? 1 : 0;
    const double share = hero->maxHP > 0 ? hero->HP.get() / hero->maxHP : 1;
    // Not when the clock on the HUD leaves no time for it.
    const double limit = scene.mapVo->timelimit;
    if (share < kFallBackBelow && (limit <= 0 || limit - seconds_ > kFallBackTime)) fallingBack_ = true;
    if (share >= kFallBackUntil) fallingBack_ = false;
    if (fallingBack_) {
        want.dir = hero->x.get() > fallBackX_ ? -1 : 0;
        goalText_ = "back";
    }

    const GameContext& ctx = *game_.context();
    auto ready = [](const CDButton* b) { return b && b->get_enable(); };
    const std::pair<const SkillVo*, const char*> slots[] = {{ctx.skill1Vo.get(), "Up"}, {ctx.skill2Vo.get(), "Down"}};
    const CDButton* buttons[] = {ui->skill1Btn, ui->skill2Btn};
    // Once hurt, a carried heal keeps its energy back: another skill is cast
    // only with enough left over for the heal.
    double keep = 0;
    for (const auto& slot : slots)
        if (slot.first && slot.first->className == "CureAll" && hero->HP.get() < kKeepHealBelow * hero->maxHP)
            keep = slot.first->mp;
    for (int i = 0; i < 2; ++i) {
        const SkillVo* vo = slots[i].first;
        if (!vo || !ready(buttons[i])) continue;
        const bool useful = vo->className == "CureAll" ? hero->HP.get() <= hero->maxHP - vo->atk1
                                                       : unitAhead && hero->MP.get() - vo->mp >= keep;
        if (useful) {
            want.tap = slots[i].second;
            return want;
        }
    }
    if (ui->qi.get() >= ui->qimax && ready(ui->skill3Btn) && unitAhead) want.tap = "Enter";
    return want;
}

void BalanceBot::quick(GameScene& scene) {
    const Intent want = decide(scene);
    // A released direction stops the hero whatever else is held: let go first.
    if (want.dir <= 0) hold("Right", false);
    if (want.dir >= 0) hold("Left", false);
    if (want.dir > 0) hold("Right", true);
    if (want.dir < 0) hold("Left", true);
    if (!want.tap.empty()) tap(want.tap);
}

void BalanceBot::remote(GameScene& scene) {
    // What the player does now is what he saw a reaction ago.
    seen_.push_back(decide(scene));
    if (seen_.size() <= static_cast<std::size_t>(kReactFrames)) return;
    const Intent want = seen_.front();
    seen_.pop_front();
    const long f = game_.frame();
    if (!down_.empty()) {
        const bool direction = down_ == "Left" || down_ == "Right";
        const bool keep = direction ? want.tap.empty() && want.dir == (down_ == "Right" ? 1 : -1)
                                    : f - downSince_ < kTapFrames;
        // A direction once pressed is held for a reaction at least.
        if (keep || (direction && f - downSince_ < kReactFrames)) return;
        game_.release(down_);
        down_.clear();
        upSince_ = f;
        return;
    }
    if (f <= upSince_) return;
    std::string key;
    // A key tapped is not tapped again before its effect could be seen.
    if (!want.tap.empty()) {
        const auto last = lastTap_.find(want.tap);
        if (last == lastTap_.end() || f - last->second >= kReactFrames) key = want.tap;
    }
    if (key.empty() && want.dir != 0) key = want.dir > 0 ? "Right" : "Left";
    if (key.empty()) return;
    if (key != "Left" && key != "Right") lastTap_[key] = f;
    game_.press(key);
    down_ = key;
    downSince_ = f;
}

void BalanceBot::mash(long frame) {
    hold("Right", frame % 180 < 60);
    if (frame % 30 == 0) tap("Enter");
    if (frame % 120 == 0) tap("Up");
    if (frame % 120 == 60) tap("Down");
}

BalanceBot::GateRun BalanceBot::playGate(int gate, Style style) {
    GateRun run;
    run.gate = gate;
    failure_.clear();
    run.loadout = loadout();
    const int starsBefore = save().get_gateList().at(static_cast<std::size_t>(gate - 1));

    if (!waitFor("HomeScene", 600)) return run;
    game_.step(30);
    game_.hold("Enter", 2);  // the home screen's battle button holds the focus
    if (!waitFor("MapSceneTV", 300)) return run;
    game_.step(120);         // the road to the newest gate is drawn
    game_.hold("Enter", 2);  // its tower holds the focus: the start panel
    game_.step(30);
    game_.hold("Enter", 2);  // Start
    if (!waitFor("GameScene", 3000)) return run;
    GameScene* scene = battle();
    if (!scene || scene->mapVo->gateID != std::to_string(gate)) {
        failure_ = "the map started gate " + (scene ? scene->mapVo->gateID : std::string("none")) + ", not " +
                   std::to_string(gate);
        return run;
    }
    run.difficulty = scene->difficulty;
    const TollgateVo& vo = *scene->mapVo;

    if (trace_) BattleLog::sink() = [this, gate](const std::string& line) { *trace_ << gate << " " << line << "\n"; };
    std::set<long> enemies;
    // The buildings the task protects, with their HP at the start.
    std::vector<engine::Handle<GameObject>> guarded;
    double guardedHP = 0;
    long running = 0;
    seconds_ = 0;
    fallBackX_ = kFallBackX;
    releaseAll();
    for (long f = 0; f < kBattleFrames && !scene->outcome.showResultDialogLock; ++f) {
        for (const std::string& k : tapped_) game_.release(k);
        tapped_.clear();
        goalText_.clear();
        if (f == 0 && vo.taskType == "protect")
            for (const engine::Handle<GameObject>& h : scene->ObjectArr)
                if (const GameObject* u = h.get(); u && u->camp == 1 && u->id == vo.param1) {
                    guarded.push_back(h);
                    guardedHP += u->maxHP;
                    fallBackX_ = std::max(fallBackX_, u->x.get() - kBehindGuarded);
                }
        switch (style) {
            case Style::Remote: remote(*scene); break;
            case Style::Quick: quick(*scene); break;
            case Style::Masher: mash(f); break;
            case Style::StandStill: break;
        }
        if (trace_ && !scene->paused && running % 60 == 0) traceLine(*scene, gate);
        game_.step();
        if (!scene->paused) ++running;
        seconds_ = static_cast<double>(running) / 60;
        if (const Hero* hero = scene->mainRole.get(); hero && hero->maxHP > 0)
            run.lowestHP = std::min(run.lowestHP, std::max(0.0, hero->HP.get()) / hero->maxHP);
        for (const engine::Handle<GameObject>& h : scene->ObjectArr)
            if (const GameObject* u = h.get(); u && u->camp != 1) enemies.insert(u->serial);
    }
    if (trace_) BattleLog::sink() = nullptr;
    releaseAll();

    run.seconds = static_cast<double>(running) / 60;
    if (const Hero* hero = scene->mainRole.get()) {
        run.heroHP = std::max(0.0, hero->HP.get());
        run.heroMaxHP = hero->maxHP;
    }
    if (vo.taskType == "protect" && guardedHP > 0) {
        double left = 0;
        for (const engine::Handle<GameObject>& h : guarded)
            if (const GameObject* u = h.get()) left += std::max(0.0, u->HP.get());
        run.margin = left / guardedHP;
    } else if (vo.timelimit > 0) {
        run.margin = std::clamp(1 - run.seconds / vo.timelimit, 0.0, 1.0);
    }
    std::set<long> alive;
    for (const engine::Handle<GameObject>& h : scene->ObjectArr)
        if (const GameObject* u = h.get()) alive.insert(u->serial);
    for (long serial : enemies) run.kills += alive.count(serial) ? 0 : 1;

    if (!scene->outcome.showResultDialogLock) {
        run.undecided = true;
        game_.context()->backToHomeScene();
    } else {
        // The result dialog comes 4 s after the decision. Right picks its home
        // button (a win's only one); Enter takes it.
        game_.step(5 * 60);
        for (int tries = 0; tries < 5 && game_.topScreen() == "GameScene"; ++tries) {
            game_.hold("Right", 2);
            game_.step(10);
            game_.hold("Enter", 2);
            game_.step(60);
        }
    }
    if (!waitFor("HomeScene", 600)) return run;
    const SaveData& s = save();
    run.won = s.get_gateList().at(static_cast<std::size_t>(gate - 1)) > starsBefore;
    if (!run.won && run.margin > 0) run.margin = 0;
    run.heroLevel = s.get_heroLevel();
    run.coins = static_cast<int>(s.coin.get());
    run.jade = static_cast<int>(s.goldIngot.get());
    return run;
}

void BalanceBot::traceLine(GameScene& scene, int gate) {
    const Hero* hero = scene.mainRole.get();
    if (!hero) return;
    std::string keys;
    for (const std::string& k : held_) keys += (keys.empty() ? "" : ",") + k;
    for (const std::string& k : tapped_) keys += (keys.empty() ? "" : ",") + k;
    if (!down_.empty()) keys += (keys.empty() ? "" : ",") + down_;
    nlohmann::ordered_json line = {{"frame", scene.frame()},
                                   {"event", "bot"},
                                   {"x", std::lround(hero->x.get())},
                                   {"hp", std::lround(hero->HP.get())},
                                   {"qi", scene.ui ? std::lround(scene.ui->qi.get()) : 0},
                                   {"goal", goalText_},
                                   {"keys", keys}};
    *trace_ << gate << " " << line.dump() << "\n";
}

// ---------------------------------------------------------------- the table

double BalanceBot::GateRun::score() const {
    if (!won) return 0;
    return margin >= 0 ? std::min(hpShare(), margin) : hpShare();
}

bool BalanceBot::GateRun::threatened() const {
    return lowestHP <= 0.85 || (margin >= 0 && margin <= 0.85);
}

nlohmann::json BalanceBot::toJson(const GateRun& r) {
    return {{"gate", r.gate},         {"difficulty", r.difficulty}, {"won", r.won},
            {"undecided", r.undecided}, {"seconds", r.seconds},     {"hp", r.hpShare()},
            {"lowest", r.lowestHP},   {"margin", r.margin},         {"score", r.score()},
            {"kills", r.kills},       {"level", r.heroLevel},       {"coins", r.coins},
            {"jade", r.jade},         {"loadout", r.loadout}};
}

void BalanceBot::printTable(std::ostream& out, const std::vector<GateRun>& runs, const std::vector<GateRun>& still) {
    auto result = [](const GateRun& r) -> std::string { return r.undecided ? "none" : r.won ? "won" : "lost"; };
    char line[320];
    std::snprintf(line, sizeof line, "%-4s | %-2s | %-6s | %7s | %-13s | %6s | %6s | %5s | %5s | %6s | %4s | %-16s | %s\n",
                  "gate", "d", "result", "seconds", "hero HP left", "lowest", "margin", "kills", "level", "coins", "jade",
                  "still: result", "loadout");
    out << line;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const GateRun& r = runs[i];
        char hp[32], stood[48] = "-", margin[16] = "-";
        std::snprintf(hp, sizeof hp, "%.0f (%.0f%%)", r.heroHP, 100 * r.hpShare());
        if (r.margin >= 0) std::snprintf(margin, sizeof margin, "%.0f%%", 100 * r.margin);
        if (i < still.size())
            std::snprintf(stood, sizeof stood, "%s %.0f s", result(still[i]).c_str(), still[i].seconds);
        std::snprintf(line, sizeof line, "%-4d | %-2d | %-6s | %7.1f | %-13s | %5.0f%% | %6s | %5d | %5d | %6d | %4d | %-16s | %s\n",
                      r.gate, r.difficulty, result(r).c_str(), r.seconds, hp, 100 * r.lowestHP, margin, r.kills,
                      r.heroLevel, r.coins, r.jade, stood, r.loadout.c_str());
        out << line;
    }
}

// ---------------------------------------------------------------- the campaign

std::map<std::string, nlohmann::json> BalanceBot::atLevel1(std::map<std::string, nlohmann::json> keys) {
    // Each stored item is [id, level, lock flag].
    for (const char* list : {"soliderList", "skillList", "equipmentList"})
        if (auto it = keys.find(list); it != keys.end() && it->second.is_array())
            for (nlohmann::json& item : it->second)
                if (item.is_array() && item.size() == 3) item[1] = 1;
    return keys;
}

std::map<std::string, nlohmann::json> BalanceBot::replaying(std::map<std::string, nlohmann::json> keys, int gate,
                                                            int stars) {
    nlohmann::json& gates = keys["gateList"];
    for (std::size_t i = 0; i < gates.size(); ++i) {
        const int g = static_cast<int>(i) + 1;
        if (g == gate) gates[i] = stars;
        else if (g > gate) gates[i] = -1;
    }
    // The map holds the focus on the gate at curMap.
    keys["curMap"] = gate - 1;
    return keys;
}

namespace {

gametest::GameHarness::Setup setup(std::uint64_t seed, const BalanceBot::Plan& plan) {
    gametest::GameHarness::Setup s = gametest::GameHarness::Setup().withSeed(seed);
    if (!plan.assets.empty()) s.withAssets(plan.assets);
    return s;
}

}  // namespace

BalanceBot::Campaign BalanceBot::play(std::uint64_t seed, const Plan& plan) {
    using gametest::GameHarness;
    Campaign c;
    c.seed = seed;
    // Before each gate, and last the loadout after the last gate's rewards.
    std::vector<std::map<std::string, nlohmann::json>> starts;
    {
        GameHarness game(setup(seed, plan).withSave(newPlayer()));
        BalanceBot bot(game);
        bot.setTrace(plan.trace);
        if (!bot.reachHome()) return c.failure = "the game did not reach its home screen", c;
        for (int g = 1; g <= plan.lastGate; ++g) {
            std::string bought;
            for (const std::string& b : bot.shop()) bought += (bought.empty() ? "" : ", ") + b;
            if (plan.log) *plan.log << "seed " << seed << " gate " << g << ": bought " << (bought.empty() ? "nothing" : bought) << "\n";
            starts.push_back(bot.savedKeys());
            c.progression.push_back(bot.playGate(g, plan.style));
            if (!bot.failure().empty()) return c.failure = "gate " + std::to_string(g) + ": " + bot.failure(), c;
            bool won = c.progression.back().won;
            for (int t = 0; t < plan.retries && !won; ++t) {
                bot.shop();
                won = bot.playGate(g, plan.style).won;
                ++c.retried;
                if (!bot.failure().empty()) return c.failure = "gate " + std::to_string(g) + ": " + bot.failure(), c;
            }
            if (won) continue;
            if (!plan.goOn) break;
            bot.openNext(g);
        }
        bot.shop();
        starts.push_back(bot.savedKeys());
    }
    auto one = [&](const std::map<std::string, nlohmann::json>& keys, int g, Style style, const char* what) {
        GameHarness game(setup(seed, plan).withSave(keys));
        BalanceBot bot(game);
        GateRun run;
        if (!bot.reachHome()) {
            c.failure = std::string(what) + " gate " + std::to_string(g) + ": no home screen";
            return run;
        }
        run = bot.playGate(g, style);
        if (!bot.failure().empty()) c.failure = std::string(what) + " gate " + std::to_string(g) + ": " + bot.failure();
        return run;
    };
    const int played = static_cast<int>(c.progression.size());
    for (int g = 1; g <= played && plan.others && c.failure.empty(); ++g) {
        const auto& start = starts[static_cast<std::size_t>(g - 1)];
        c.still.push_back(one(start, g, Style::StandStill, "standing still"));
        c.masher.push_back(one(start, g, Style::Masher, "the masher"));
        c.noUpgrade.push_back(one(atLevel1(start), g, plan.style, "at level 1"));
    }
    // Difficulty 2 with the loadout of two gates later, 3 with the last one.
    for (int g = 1; g <= played && plan.replays && c.failure.empty(); ++g) {
        const std::size_t later = std::min(static_cast<std::size_t>(g + 1), starts.size() - 1);
        c.replay2.push_back(one(replaying(starts[later], g, 1), g, plan.style, "difficulty 2"));
        c.replay3.push_back(one(replaying(starts.back(), g, 2), g, plan.style, "difficulty 3"));
    }
    return c;
}
