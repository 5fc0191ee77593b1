/*
 * Runs one battle from its chosen gate to its result. The constructor builds the layers, the hero,
 * the buildings and the spawn waves, and onAdded hangs them on the scene's entity and holds the
 * world until pauseGame(false) is called. Units enter through AddObject, which connects their
 * deaths to OnDieEvent; deaths and the time limit ask the outcome object, and decide passes a
 * verdict to showResultDialog, whose lock lets one result through at a time. Two time scales work
 * independently: one on the world for pause and slow motion, one on the object layer for freezes.
 */
#include "game/scene/GameScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/PointerArea.h"
#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/core/TimeScale.h"
#include "engine/render/PatternSprite.h"
#include "engine/services/Analytics.h"
#include "engine/services/AssetPack.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/SoundManager.h"
#include "game/TutorialStepsController.h"
#include "game/battle/Boss.h"
#include "game/battle/Building.h"
#include "game/battle/Bullet.h"
#include "game/battle/Hero.h"
#include "game/battle/SpawnSchedule.h"
#include "game/battle/Soldier.h"
#include "game/battle/ui/BattleResult.h"
#include "game/battle/ui/BattleUI.h"
#include "game/battle/ui/TalkUI.h"
#include "game/display/MyPatternSprite.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/util/Utils.h"
#include "game/vo/BossVo.h"
#include "game/vo/BuildingVo.h"
#include "game/vo/TollgateVo.h"
#include "game/vo/WeaponVo.h"

namespace {

constexpr int kStageW = 960;

// The empty Sprite gives the entity a position that children follow; callers here move and sort
// layers through sprite().
std::unique_ptr<engine::Entity> plainEntity(const std::string& name) {
    auto e = std::make_unique<engine::Entity>(name);
    e->add<engine::Sprite>();
    return e;
}

// Without a tutorial there is no step, so the comparisons with step names below simply fail.
std::string stepName(GameContext& ctx) { return ctx._tsc ? ctx._tsc->getCurrentStepDesc() : ""; }

// May be null. Then the seed is 1, no wall-clock timers are set, and showResultDialog stops after
// writing the log.
engine::App* app() { return Main::app(); }

}  // namespace

const Art& GameScene::art() const { return context_; }

const Tables& GameScene::tables() const { return context_; }

TutorialStepsController* GameScene::tutorial() const { return context_._tsc.get(); }

// The member initialisers run before the null checks in the body, so the outcome has to guard
// curMapVo itself; otherwise a missing gate would be dereferenced before the exception could be
// thrown.
GameScene::GameScene(GameContext& ctx)
    : outcome(ctx.curMapVo ? ctx.curMapVo->taskType : "", ctx.curMapVo ? ctx.curMapVo->param1 : "",
              ctx.curMapVo ? ctx.curMapVo->param2 : 0),
      context_(ctx) {
    if (!ctx.curMapVo) throw std::logic_error("GameScene: no gate chosen");
    if (!ctx.heroVo) throw std::logic_error("GameScene: no hero chosen");
    mapVo = ctx.curMapVo;
    const std::uint64_t seed = app() ? app()->options().seed : 1;
    // The battle's one random source, seeded once from the run's seed.
    random_.reseed(seed);
    log_ = std::make_unique<BattleLog>(app() ? app()->options().dataDir : "");

    if (ctx.saveData) {
        const int gateNumber = Utils::parseInt(mapVo->gateID);
        // The save indexes gates from 0, so gate 3 reads entry 2. The clamp matters because
        // difficulty - 1 later indexes the two factor arrays of three entries.
        difficulty = std::clamp(ctx.saveData->getDifficulty(gateNumber - 1), 1, 3);
    }

    // The scene has no entity yet, so shell and talk wait in pending_ until onAdded. The raw
    // pointers stay good, because moving a unique_ptr does not move the entity it owns.
    auto shell = plainEntity("shell");
    shellEntity = shell.get();
    skyLayer = &shellEntity->addChild("sky");
    sceneEntity = &shellEntity->addChild(plainEntity("world"));
    preShowLayer = &shellEntity->addChild(plainEntity("preShow"));
    auto talk = std::make_unique<engine::Entity>("talk");
    talkEntity = talk.get();
    pending_.push_back(std::move(shell));
    pending_.push_back(std::move(talk));
    // Spawn timers follow the world's time scale; the limit runs on the shell, in real frame time.
    logicScript = &sceneEntity->add<engine::Script>();
    // Stays null on a gate without a limit, which is why each use tests the pointer first.
    if (mapVo->timelimit != 0) limitScript = &shellEntity->add<engine::Script>();

    pack = ctx.pack;
    lib = std::make_shared<MovieFactory>(pack);

    auto hero = std::make_unique<Hero>(*lib, *ctx.heroVo, ctx.weaponVo.get());
    hero->camp = 1;
    hero->setXY(400, std::trunc(mapVo->lineWay + 5.0));

    auto& hud = shellEntity->addChild("hud");
    ui = &hud.add<BattleUI>(*this);
    ui->setScale(0.75);
    ui->setLimitTime(mapVo->timelimit);

    // Keeps only this gate's rows, in table order. If none match, story_ stays empty and onAdded
    // leaves the battle interface visible.
    if (ctx.stageTalkXml) {
        for (const CfgXML& row : ctx.stageTalkXml->children()) {
            if (row.attribute("gate").value_or("") != mapVo->gateID) continue;
            story_.push_back(parseExcelReturnLineString(row.attribute("jsonTalk").value_or("")) + "," +
                             row.attribute("camp").value_or("") + "," + row.attribute("who").value_or(""));
        }
    }

    mapWidth = mapVo->mapWidth;
    // Has to come before any unit is added, since AddObject needs the object and cover layers made
    // here.
    createPatternMap(mapVo->src, mapWidth);
    walkLine = mapWidth;

    nlohmann::ordered_json loadout = {{"hero", ctx.heroVo->id},
                                      {"heroLevel", ctx.heroVo->level},
                                      {"weapon", ctx.weaponVo ? ctx.weaponVo->id : ""},
                                      {"soldier1", ctx.soldier1Vo ? ctx.soldier1Vo->id : ""},
                                      {"soldier2", ctx.soldier2Vo ? ctx.soldier2Vo->id : ""}};
    log_->write(frame_, "begin",
                {{"gate", mapVo->gateID}, {"difficulty", difficulty}, {"seed", seed}, {"loadout", loadout}});

    // Runs before the hero is added, so buildings get the lower serials: with two buildings they
    // are 0 and 1 and the hero is 2. The waves only run later, when mainRole is set and a Boss can
    // be given the hero.
    prepareGameObjectsTimer();
    Hero& placed = *hero;
    AddObject(std::move(hero));
    mainRole = placed.handle<Hero>();
    placed.showBloodHud(false);
    showTaskDesc();

    // Read once and kept, so the begin and end events name the same level even if the save moves
    // on. A saved value of 3 is reported as level "4".
    gateIDBeforeWin = ctx.saveData ? ctx.saveData->get_curMap() : 0;
    if (engine::Analytics* a = ctx.analytics()) a->levelBegin(std::to_string(gateIDBeforeWin + 1));

    if (app()) {
        // The battle log's hash joins the run's digest while the battle lasts.
        app()->digest().add(scope(), "battle", [this] { return std::to_string(log_->hash()); });
        // Wall clock, owned by the scene: the warm-up sprites go after 10 s.
        engine::Handle<engine::Entity> warm = preShowLayer->handle();
        // The timer holds a handle, not a pointer, so it does nothing if the layer has already
        // gone.
        app()->timers().after(scope(), 10000, [warm] {
            if (engine::Entity* e = warm.get()) e->dispose();
        });
    }
}

GameScene::~GameScene() = default;

std::string GameScene::parseExcelReturnLineString(std::string text) {
    const std::string mark = "&#xA;";
    // Each five-character mark shrinks to one newline, so searching from at + 1 continues right
    // behind the replacement.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        text.replace(at, mark.size(), "\n");
    return text;
}

// Sky hangs on the shell and ignores the camera; the other layers are children of the world and
// move with it. They are added from back to front, with units above the ground and the cover layer
// last.
void GameScene::createPatternMap(const std::string& src, int width) {
    auto sky = pack->getTexture(src + "/SkyView");
    skyLayer->add<engine::PatternSprite>(sky, sky->width() * 2.0, sky->height());
    auto far = pack->getTexture(src + "/DistantView");
    farLayer = &sceneEntity->addChild("far");
    farLayer->add<engine::PatternSprite>(far, width, far->height());
    groundLayer = &sceneEntity->addChild("ground");
    groundLayer->add<MyPatternSprite>(pack->getTexture(src + "/MapView"), width);
    floorLayer = &sceneEntity->addChild(plainEntity("floor"));
    screenLayer = &sceneEntity->addChild(plainEntity("screen"));
    objLayer = &sceneEntity->addChild(plainEntity("obj"));
    coverLayer = &sceneEntity->addChild(plainEntity("cover"));
}

// Draws a sheet once ahead of its first real use. recordArr keeps a name from being warmed twice,
// and the one-pixel scissor hides the sprite while it is still being drawn. Call it only during
// setup, because the constructor's timer disposes of preShowLayer.
void GameScene::PreshowObject(MovieFactory& factory, const std::string& name) {
    if (std::find(recordArr.begin(), recordArr.end(), name) != recordArr.end()) return;
    std::unique_ptr<SheetSprite> warm = factory.getMovie(name);
    warm->scissor = engine::Rect{0, 0, 1, 1};
    preShowLayer->addChild(name).add(std::move(warm));
    recordArr.push_back(name);
}

std::unique_ptr<SheetSprite> GameScene::getMovie(const std::string& name) { return lib->getMovie(name); }

engine::Handle<engine::Entity> GameScene::AddObject(std::unique_ptr<engine::Sprite> sprite) {
    // The plain pointer stays valid after the sprite is moved into its entity, which then owns it.
    // Anything that is not a GameObject gets no serial, no log line and no entry in ObjectArr.
    auto* unit = dynamic_cast<GameObject*>(sprite.get());
    if (!unit) {
        engine::Entity& e = coverLayer->addChild("cover");
        e.add(std::move(sprite));
        return e.handle();
    }
    // Scene, serial and the death connection are set before the sprite joins its entity, so the
    // unit can already rely on them when it is added.
    unit->scene = this;
    unit->serial = nextSerial_++;
    unit->onDie.connect(scope(), [this](GameObject* u) { OnDieEvent(*u); });
    ObjectArr.push_back(unit->unitHandle());
    engine::Entity& e = objLayer->addChild(unit->id);
    e.add(std::move(sprite));
    // Sorting has to follow e.add, because the comparison reads the sprite of every child.
    SortOjbectLayer();
    log_->write(frame_, "spawn",
                {{"unit", unit->serial}, {"id", unit->id}, {"camp", unit->camp}, {"x", unit->x.get()},
                 {"y", unit->y.get()}, {"level", unit->level}});
    return e.handle();
}

void GameScene::SortOjbectLayer() {
    // Stable: units of equal y keep the order they were added in.
    objLayer->sortChildren([](const engine::Entity& a, const engine::Entity& b) {
        return a.sprite()->y.get() < b.sprite()->y.get();
    });
}

// Centres the hero on the 960-wide stage and stops at both map ends. On a 2000-wide map x = 300
// gives 0, x = 700 gives 220 and x = 1600 gives 1040. Testing the right end first makes a 960-wide
// map answer 0 for every x.
double GameScene::cameraOffset(double x, int width) {
    if (x > width - 480) return std::trunc(width - 960.0);
    if (x > 480) return x - 480;
    return 0;
}

void GameScene::SetViewPortCenter(double heroX) {
    camera_ = cameraOffset(heroX, mapWidth);
    sceneEntity->sprite()->x.set(-camera_);
    // These layers are children of the moved world. Adding the camera back pins the screen layer
    // to the stage, and adding part of it slows the distant view: at camera 700 the far layer sits
    // at 500 and appears shifted by only 200.
    screenLayer->sprite()->x.set(camera_);
    farLayer->sprite()->x.set(camera_ / 1.4);
}

void GameScene::onAdded() {
    // Shell goes in first and talk second, so the story lies above the battle and its interface.
    for (auto& e : pending_) owner()->addChild(std::move(e));
    pending_.clear();
    // A pointer press anywhere on the battle that nothing above takes (the story listens).
    owner()->add<engine::PointerArea>(engine::Rect{0, 0, 960, 540});
    kaishidaAnimFinished = false;
    outcome.showResultDialogLock = false;
    // The world waits for the story and the banner.
    pauseGame(true);
    if (limitScript) limitScript->stopAll();
    auto& talk = talkEntity->addChild("talkui");
    talk.add<engine::Sprite>();
    // Hidden while there is a story to tell; showUI brings it back.
    if (!story_.empty()) ui->owner()->sprite()->visible = false;
    talkui = &talk.add<TalkUI>(*this, story_);

    bgMusicSoundPlayback = SoundManager::playSound(hasBoss ? "sounds/bgmusicboss" : "sounds/bgmusicnormal", true);

    const std::string step = stepName(context_);
    if (step == "GAOJI" && app()) {
        // Wall clock, owned by the scene.
        app()->timers().after(scope(), 1500, [this] {
            // The hero may have fallen or the battle been decided during the 1.5 s wait, and a
            // pause would then disturb the ending.
            if (!tutorialMayPause()) return;
            pauseGame(true);
            TutorialStepsController& tsc = *context_._tsc;
            tsc.showMask(owner(), 770, 400, 170, 95);
            tsc.showArrow(owner(), 790, 450, 270);
            tsc.showText(owner(),
                         "将军，前方告急，请速速前往！按住遥控器上的左键或右\n键，即可向左或向右移动，贴近敌人时即会自动攻击。",
                         70, 160);
            ui->bWaitKeyDown = true;
        });
    } else if (step == "DAIBING") {
        context_._tsc->gotoEND();
    }
}

void GameScene::onRemoved() {
    // A paused playback would hold its mixer channel for good.
    bgMusicSoundPlayback.stop();
    if (logicScript) logicScript->stopAll();
    if (limitScript) limitScript->stopAll();
    if (ui && ui->owner()) ui->owner()->dispose();
}

void GameScene::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    // Counts every update, paused or not, and stamps the log lines. The setup lines written by the
    // constructor therefore carry frame 0.
    ++frame_;
    // Unscaled frame time: the scene is outside the world.
    clock.tick(dt);
    if (Hero* hero = mainRole.get()) SetViewPortCenter(hero->x.get());
    if (shakeT > 0) {
        shakeT -= dt;
        // Runs one full sine wave while shakeT falls from 0.1 to 0: at 0.075 the phase is 0.75 and
        // y is -10. The clamp makes the last step use phase 0, which puts the world back at y = 0
        // exactly.
        const double p = std::max(0.0, shakeT / 0.1);
        sceneEntity->sprite()->y.set(10 * std::sin(2 * std::numbers::pi * p));
    }
}

// The time scale stops the world and the spawn script in it, but the limit script sits on the
// shell and must be stopped separately. Resuming removes any time scale, slow motion included, and
// starts a new countdown from the time the interface still shows.
void GameScene::pauseGame(bool p) {
    paused = p;
    if (p) {
        // Replaces a slow motion if there is one.
        sceneEntity->add<engine::TimeScale>(0);
        ui->stopLimitTimeCountDown();
        if (limitScript) limitScript->stopAll();
        return;
    }
    if (auto* ts = sceneEntity->get<engine::TimeScale>()) sceneEntity->remove(*ts);
    ui->continueLimitTimeCountDown();
    startCountdown(ui->getLimitTime());
}

void GameScene::startCountdown(double seconds) {
    // A 0 s countdown would lose a kill gate without a limit at once.
    if (!limitScript || mapVo->timelimit == 0 || !(seconds > 0)) return;
    limitScript->run(engine::sequence(engine::delay(seconds), engine::call([this] { TheTimeIsUp(); })));
}

// Starts the limit afresh at its full length, dropping whatever countdown was running.
void GameScene::activateLimitScript() {
    if (mapVo->timelimit == 0 || !limitScript) return;
    limitScript->stopAll();
    startCountdown(mapVo->timelimit);
}

void GameScene::TheTimeIsUp() { decide(outcome.timeUp()); }

void GameScene::showUI() { ui->owner()->sprite()->visible = true; }

void GameScene::notifyUIHeroAttack() { ui->refreshComboTimerAndAddCombo(); }

void GameScene::notifyUIHeroGetHurt() { ui->refreshQiWhenGetHurtOneTime(); }

void GameScene::showTaskDesc() { ui->showTaskDesc(outcome.taskText(mapVo->taskDesc)); }

// Buildings are placed at once, while hero and soldier rows become waves that run in parallel on
// the world's script. A bad row is skipped and the rest still load; rowIndex counts skipped rows
// too, so the warnings point at the right table row.
void GameScene::prepareGameObjectsTimer() {
    const double hpFactor = difficultyArr[difficulty - 1];
    const double damageFactor = damageArr[difficulty - 1];
    std::vector<engine::ActionPtr> group;
    int rowIndex = 0;
    for (const TollgateObjVo& row : mapVo->itemArr) {
        ++rowIndex;
        const std::string where = "gate " + mapVo->gateID + " row " + std::to_string(rowIndex) + " (" + row.id + ")";
        if (row.type != "building" && row.type != "hero" && row.type != "soldier") {
            engine::logWarn(where + ": unknown type \"" + row.type + "\", skipped");
            continue;
        }
        std::shared_ptr<ObjectVo> vo = context_.getObjectData(row.type, row.id, row.level);
        if (!vo) continue;
        // One scaled value object for every unit of the row.
        vo->HP *= hpFactor;
        vo->maxHP *= hpFactor;
        vo->damage *= damageFactor;
        PreshowObject(*lib, vo->src);
        // Read in onAdded to choose the music: an id such as "h002" counts as a boss, "h001" does
        // not.
        if (!vo->id.empty() && vo->id[0] == 'h' && vo->id != "h001") hasBoss = true;
        if (row.type == "building") {
            auto b = std::make_unique<Building>(*lib, static_cast<const BuildingVo&>(*vo));
            b->camp = row.camp;
            b->setXY(row.x, mapVo->lineWay);
            b->setDirection(row.scaleX < 0 ? -1 : 1);
            AddObject(std::move(b));
            continue;
        }
        if (std::string why = SpawnSchedule::refusal(row); !why.empty()) {
            engine::logWarn(where + ": refused, " + why);
            continue;
        }
        // The wave fires after this loop has ended, so the callback keeps its own copy of the row
        // and a share of the value object.
        if (engine::ActionPtr a = SpawnSchedule::wave(row, [this, row, vo] { spawnUnit(row, vo); }))
            group.push_back(std::move(a));
    }
    // The player's own soldiers are not scaled by difficulty. Slot numbers start at 1, as the
    // interface's cooldowns expect them.
    const std::shared_ptr<ObjectVo> slots[2] = {context_.soldier1Vo, context_.soldier2Vo};
    for (int slot = 1; slot <= 2; ++slot) {
        const std::shared_ptr<ObjectVo>& vo = slots[slot - 1];
        if (!vo) continue;
        PreshowObject(*lib, vo->src);
        group.push_back(SpawnSchedule::reinforcement([this, slot, vo] { spawnReinforcements(slot, vo); }));
    }
    if (!group.empty()) logicScript->run(std::make_unique<engine::Parallel>(std::move(group)));
}

void GameScene::spawnUnit(const TollgateObjVo& row, const std::shared_ptr<ObjectVo>& vo) {
    for (int k = 0; k < row.soldierNum; ++k) {
        // Drawn into named values one after the other, because C++ does not fix the order in which
        // arguments are evaluated, and a swapped order would change the battle a seed produces.
        // With u = 0.25 and v = 0.5 the unit stands at row.x - 40 and 30 below the lane.
        const double u = random_.next();
        const double v = random_.next();
        std::unique_ptr<Soldier> unit;
        Boss* boss = nullptr;
        if (row.type == "hero") {
            auto b = std::make_unique<Boss>(*lib, static_cast<const BossVo&>(*vo), mainRole.get());
            boss = b.get();
            unit = std::move(b);
        } else {
            unit = std::make_unique<Soldier>(*lib, *vo);
        }
        unit->camp = row.camp;
        // Camp 1 heads for the right end of the map, the others for the left.
        unit->targetPosX = row.camp == 1 ? mapWidth : 0;
        unit->setXY(row.x + u * 160 - 80, mapVo->lineWay + v * 60);
        AddObject(std::move(unit));
        // Comes after AddObject, so the boss already has its scene and serial when the interface
        // receives it. The pointer is good because the entity now owns the boss.
        if (boss) ui->showBossInfo(*boss);
    }
}

// Two soldiers enter within 160 of the left map edge, so u = 0.5 puts one at x = 80. The slot's
// cooldown restarts once both are placed.
void GameScene::spawnReinforcements(int slot, const std::shared_ptr<ObjectVo>& vo) {
    for (int k = 0; k < 2; ++k) {
        const double u = random_.next();
        const double v = random_.next();
        auto unit = std::make_unique<Soldier>(*lib, *vo);
        unit->camp = 1;
        unit->targetPosX = mapWidth;
        unit->setXY(u * 160, mapVo->lineWay + v * 60);
        AddObject(std::move(unit));
    }
    ui->restartSoldierCd(slot, SpawnSchedule::kReinforceCd);
}

// In the tutorial step tested here a boss's death wins outright. That result takes the lock, so
// the decide at the end cannot open a second one. The task text is refreshed after onDeath so that
// it shows the new count.
void GameScene::OnDieEvent(GameObject& unit) {
    if (stepName(context_) == "YINGMING1" && dynamic_cast<Boss*>(&unit)) {
        outcome.curKillNum = 21;
        showResultDialog(true);
        context_._tsc->gotoToNextStep();
    }
    const bool counted = unit.id == outcome.param1;
    const std::optional<bool> result = outcome.onDeath(unit.id, &unit == mainRole.get());
    if (counted) showTaskDesc();
    decide(result);
}

// An empty value means the battle goes on; true is a win and false a loss.
void GameScene::decide(std::optional<bool> result) {
    if (result) showResultDialog(*result);
}

void GameScene::showResultDialog(bool win) {
    // The first verdict holds until unlockResult. A hero who falls during the slow motion after a
    // win therefore does not turn it into a loss.
    if (!outcome.lock()) return;
    if (limitScript) limitScript->stopAll();
    // Slow motion: unit logic still steps by the battle clock.
    sceneEntity->add<engine::TimeScale>(0.3);
    const std::string level = std::to_string(gateIDBeforeWin + 1);
    if (engine::Analytics* a = context_.analytics()) {
        if (win) {
            a->levelComplete(level);
        } else {
            a->levelFail(level, "die");
        }
    }
    // Written before the check for an app, so a battle without one still gets its end line.
    endLog(win);
    if (!app()) return;
    engine::Timers& timers = app()->timers();
    // Wall clock, owned by the scene: the banner at 2 s, the result at 4 s.
    timers.after(scope(), 2000, [this, win] {
        std::unique_ptr<SheetSprite> sheet = getMovie("battleUI");
        std::unique_ptr<TextureImage> picture = sheet->getImage(win ? "battleWin" : "battleFail");
        const double w = picture->naturalWidth(), h = picture->naturalHeight();
        // Starts just above the stage and drops to its middle. A picture 400 by 100 goes to x =
        // 280 and moves from y = -100 to 220.
        picture->setXY(480 - w / 2, -h);
        picture->y.animateTo(270 - h / 2, 0.3, engine::ease::elasticOut);
        engine::Entity& banner = owner()->addChild("resultBanner");
        TextureImage& shown = static_cast<TextureImage&>(banner.add(std::move(picture)));
        engine::Handle<engine::Entity> bannerHandle = banner.handle();
        // Tied to the banner's scope, so it is cut if the banner goes early. The reference to the
        // picture is only used once the handle has shown that the banner still exists.
        app()->timers().after(banner.scope(), 1200, [bannerHandle, &shown, h] {
            engine::Entity* b = bannerHandle.get();
            if (!b) return;
            shown.y.animateTo(-h, 0.2, engine::ease::quartIn);
            // Gone when the rise ends (frame time of the scene's entity).
            b->add<engine::Script>().run(engine::sequence(engine::delay(0.2), engine::call([bannerHandle] {
                if (engine::Entity* e = bannerHandle.get()) e->dispose();
            })));
        });
    });
    timers.after(scope(), 4000, [this, win] {
        if (win) {
            bgMusicSoundPlayback.pause();
            SoundManager::playSound("sounds/win");
        }
        engine::Entity& dialog = shellEntity->addChild("battleResult");
        dialog.add<BattleResult>(*this, win, gateIDBeforeWin);
        // Replaces the slow motion with a full stop. The dialog hangs on the shell, outside the
        // stopped world, so it keeps running.
        pauseGame(true);
        ui->closePauseUI();
    });
}

void GameScene::endLog(bool win) {
    log_->write(frame_, "end",
                {{"result", win ? "win" : "lose"},
                 {"stars", BattleResult::stars(win, difficulty)},
                 {"kills", outcome.curKillNum},
                 {"seconds", static_cast<double>(frame_) / 60}});
}

// Puts the fallen hero back into the same battle with full HP and MP and the whole time limit. It
// leaves the result lock alone, so no new verdict can come through until unlockResult is called.
void GameScene::revive() {
    Hero* hero = mainRole.get();
    if (!hero) return;
    hero->HP.set(hero->maxHP);
    hero->MP.set(hero->maxMP);
    // He starts again from normal play, whatever held him when he fell.
    hero->bNormal = true;
    hero->Play("idle");
    // After a time-up loss he is alive and still listed.
    const bool listed = std::any_of(ObjectArr.begin(), ObjectArr.end(), [hero](const auto& h) { return h.get() == hero; });
    if (!listed) ObjectArr.push_back(hero->unitHandle());
    // Without this the script would go on working on the picture of a hero who is alive again.
    if (auto* fade = hero->mcEntity->get<engine::Script>()) hero->mcEntity->remove(*fade);
    if (mapVo->timelimit != 0) {
        ui->setLimitTime(mapVo->timelimit);
        startCountdown(mapVo->timelimit);
    }
    // fuhuoTimes is not raised here; the line logs the number of this revive, so 1 while the
    // counter is still 0.
    log_->write(frame_, "revive", {{"times", fuhuoTimes + 1}});
}

bool GameScene::tutorialMayPause() const {
    const Hero* hero = mainRole.get();
    return hero && hero->alive() && !outcome.showResultDialogLock;
}

void GameScene::unlockResult() {
    // The lock has to go first, or showResultDialog would turn the verdict below away.
    outcome.unlock();
    // A task met during the ending is decided at once.
    decide(outcome.taskMet());
}

// Looks each pair up once and remembers it. The order matters: attacker against target is a
// different entry from the reverse. A reading that is not a number counts as 1 and is remembered
// as such.
double GameScene::restrictionRate(const std::string& attacker, const std::string& target) {
    const auto key = std::make_pair(attacker, target);
    auto it = rates_.find(key);
    if (it != rates_.end()) return it->second;
    double rate = Utils::realReading(context_.getRestrictionRate(attacker, target));
    if (std::isnan(rate)) rate = 1;
    rates_[key] = rate;
    return rate;
}

// Also drops handles whose unit no longer exists. Erasing invalidates iterators, so do not call
// this from inside a loop over ObjectArr.
void GameScene::removeFromObjectArr(GameObject& unit) {
    std::erase_if(ObjectArr, [&unit](const engine::Handle<GameObject>& h) { return !h || h.get() == &unit; });
}

void GameScene::shootArrow(GameObject& shooter, GameObject& target, double damage, double curve) {
    // The sheet is fetched with the first arrow and kept for all later ones.
    if (!uiSheet_) uiSheet_ = getMovie("battleUI");
    std::unique_ptr<TextureImage> picture = uiSheet_->getImage("arrow");
    picture->setAnchor(75, 10);
    auto bullet = std::make_unique<Bullet>(std::move(picture), shooter, curve);
    bullet->damage = damage;
    // The start is the shooter's position plus its shoot point: (300, 400) with (20, -50) gives
    // (320, 350). Damage and flight are set before the bullet joins the battle.
    bullet->FireTo(shooter.get_pos().add(shooter.shootPos), target);
    AddObject(std::move(bullet));
}

void GameScene::setHitSource(GameObject* attacker, const char* kind) {
    setHitSource(attacker ? attacker->serial : -1, kind);
}

// Call this right before the hit it describes. Taking a serial lets a hit be credited to an
// attacker that is already gone. Only the pointer to kind is kept, so pass a string literal or
// text that lives until logHit.
void GameScene::setHitSource(long attackerSerial, const char* kind) {
    hitAttacker_ = attackerSerial;
    hitKind_ = kind;
}

void GameScene::logHit(GameObject& target, double damage, bool critical) {
    log_->write(frame_, "hit",
                {{"attacker", hitAttacker_}, {"target", target.serial}, {"damage", damage}, {"crit", critical},
                 {"kind", hitKind_}});
    // Cleared after each line, so a later hit that names no source is logged as -1 and "other",
    // not credited to the previous attacker.
    hitAttacker_ = -1;
    hitKind_ = "other";
}

void GameScene::freezeObjects(bool on) {
    if (!objLayer) return;
    // Two freezes and one release leave a count of 1, and the units stay still. The floor of 0
    // keeps a surplus release from cancelling the next freeze.
    objectFreezes_ = std::max(0, objectFreezes_ + (on ? 1 : -1));
    auto* ts = objLayer->get<engine::TimeScale>();
    // Sits on the object layer, apart from the world's own time scale, so ending a pause does not
    // lift a freeze.
    if (!ts) ts = &objLayer->add<engine::TimeScale>(1);
    ts->scale.set(objectFreezes_ > 0 ? 0 : 1);
}
