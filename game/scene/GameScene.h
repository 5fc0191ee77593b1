#pragma once

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/services/Playback.h"
#include "game/battle/BattleClock.h"
#include "game/battle/BattleLog.h"
#include "game/battle/BattleOutcome.h"

namespace engine {
class AssetPack;
class Entity;
class Script;
}  // namespace engine
class Art;
class BattleUI;
class GameContext;
class GameObject;
class Hero;
class MovieFactory;
class SheetSprite;
class Tables;
class TalkUI;
class TollgateObjVo;
class TollgateVo;
class TutorialStepsController;

// The battle screen: the world's layers, the camera and its shake, the battle
// clock, the living units, spawning, the time limit, win and loss, pausing and
// the result sequence. One per battle; nothing of it outlives the screen.
class GameScene : public engine::Sprite {
public:
    explicit GameScene(GameContext& ctx);
    ~GameScene() override;

    void onAdded() override;
    void onUpdate(double dt) override;
    void onRemoved() override;

    // A unit joins the battle on the object layer; any other sprite goes on
    // the cover layer. Answers the new entity.
    engine::Handle<engine::Entity> AddObject(std::unique_ptr<engine::Sprite> sprite);
    void SortOjbectLayer();
    void SetViewPortCenter(double heroX);
    // World offset of the camera for the hero at x.
    static double cameraOffset(double x, int mapWidth);
    void ShakeScreen() { shakeT = 0.1; }
    void pauseGame(bool p = true);
    std::unique_ptr<SheetSprite> getMovie(const std::string& name);
    BattleUI* getBattleUI() const { return ui; }
    void showUI();
    void notifyUIHeroAttack();
    void notifyUIHeroGetHurt();
    void PreshowObject(MovieFactory& factory, const std::string& name);
    void createPatternMap(const std::string& src, int width);

    void prepareGameObjectsTimer();
    void activateLimitScript();
    void TheTimeIsUp();
    void OnDieEvent(GameObject& unit);
    void showResultDialog(bool win);
    void revive();
    // The result dialog clears the lock after a revive: a task met during
    // the ending is decided at once.
    void unlockResult();
    // A tutorial hint may pause the world: the hero lives and no result is coming.
    bool tutorialMayPause() const;
    void showTaskDesc();
    static std::string parseExcelReturnLineString(std::string text);

    // --- what the units use ---
    double averageDt() const { return clock.averageDt; }
    engine::Random& random() { return random_; }
    BattleLog& log() { return *log_; }
    long frame() const { return frame_; }
    GameContext& context() { return context_; }
    // The parts of the context the units use: fonts and sheets, lookups, and
    // the tutorial (null without one).
    const Art& art() const;
    const Tables& tables() const;
    TutorialStepsController* tutorial() const;
    double restrictionRate(const std::string& attacker, const std::string& target);
    // Takes every entry of the unit out of ObjectArr.
    void removeFromObjectArr(GameObject& unit);
    // An arrow of "battleUI" from the shooter's shoot point at the target.
    void shootArrow(GameObject& shooter, GameObject& target, double damage, double curve);
    // Who deals the next hit, for the battle log.
    void setHitSource(GameObject* attacker, const char* kind);
    void setHitSource(long attackerSerial, const char* kind);
    void logHit(GameObject& target, double damage, bool critical);
    double cameraX() const { return camera_; }
    // Stops or restarts every unit; counted, so the units move again only when
    // every freeze has been lifted.
    void freezeObjects(bool on);
    // Lines of the story of the gate, "text,camp,who" each.
    const std::vector<std::string>& storyLines() const { return story_; }

    std::shared_ptr<engine::AssetPack> pack;
    std::shared_ptr<MovieFactory> lib;
    std::shared_ptr<TollgateVo> mapVo;
    int mapWidth = 0;
    double walkLine = 0;
    engine::Handle<Hero> mainRole;
    BattleUI* ui = nullptr;
    TalkUI* talkui = nullptr;
    std::vector<engine::Handle<GameObject>> ObjectArr;
    std::vector<std::string> recordArr;
    BattleClock clock;
    double shakeT = 0;
    bool paused = false;
    bool kaishidaAnimFinished = false;  // "kaishi da": the start-of-battle banner has played
    int difficulty = 1;
    static constexpr double difficultyArr[3] = {1, 1.8, 2.5};
    static constexpr double damageArr[3] = {1, 1.4, 1.8};
    bool hasBoss = false;
    int fuhuoTimes = 0;  // "fuhuo": revives used in this battle
    BattleOutcome outcome;
    int gateIDBeforeWin = 0;
    engine::Script* logicScript = nullptr;
    engine::Script* limitScript = nullptr;
    engine::Playback bgMusicSoundPlayback;

    engine::Entity* shellEntity = nullptr;
    engine::Entity* skyLayer = nullptr;
    engine::Entity* sceneEntity = nullptr;
    engine::Entity* farLayer = nullptr;
    engine::Entity* groundLayer = nullptr;
    engine::Entity* floorLayer = nullptr;
    engine::Entity* screenLayer = nullptr;
    engine::Entity* objLayer = nullptr;
    engine::Entity* coverLayer = nullptr;
    engine::Entity* preShowLayer = nullptr;
    engine::Entity* talkEntity = nullptr;

private:
    int objectFreezes_ = 0;
    void spawnUnit(const TollgateObjVo& row, const std::shared_ptr<class ObjectVo>& vo);
    void spawnReinforcements(int slot, const std::shared_ptr<class ObjectVo>& vo);
    void startCountdown(double seconds);
    void decide(std::optional<bool> result);
    void endLog(bool win);

    GameContext& context_;
    engine::Random random_;
    std::unique_ptr<BattleLog> log_;
    std::vector<std::unique_ptr<engine::Entity>> pending_;  // shell and talk until onAdded
    std::map<std::pair<std::string, std::string>, double> rates_;
    std::vector<std::string> story_;
    double camera_ = 0;
    long frame_ = 0;
    long nextSerial_ = 0;
    long hitAttacker_ = -1;
    const char* hitKind_ = "other";
    std::unique_ptr<SheetSprite> uiSheet_;  // source of the arrows
};
