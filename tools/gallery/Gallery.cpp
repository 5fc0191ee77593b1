// The gallery: plays the game headless from prepared saves and writes one
// picture of every screen and state into a folder, then a contact sheet of
// them all with their names. A state that cannot be reached is reported and
// makes the run fail.
//
//   gallery --out build/release/gallery [--only NAME-PREFIX]
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/TutorialStepsController.h"
#include "game/battle/Building.h"
#include "game/battle/Hero.h"
#include "game/battle/ui/BattleUI.h"
#include "game/battle/ui/TalkUI.h"
#include "game/scene/GameScene.h"
#include "game/scene/Prompt.h"
#include "game/scene/rankScene/RankSceneTV.h"
#include "tests/support/GameHarness.h"

namespace fs = std::filesystem;
using gametest::GameHarness;
using gametest::gatesUpTo;
using Save = std::map<std::string, nlohmann::json>;

namespace {

// State shared by main and the walks. main sets outDir and only before the first road starts, and
// snap builds its file paths from outDir.
std::string outDir;
std::string only;
// Gets a name only after its screenshot succeeded, so its size is the count of pictures printed at
// the end.
std::vector<std::string> written;
// Holds roads that broke off as well as letters without a glyph, which do not stop a road. A
// single entry makes the exit code 1.
std::vector<std::string> failures;

// A state the walk did not reach: the rest of its road is skipped.
struct Unreached {
    std::string what;
};

// Turns a gtest result into an exception. No gtest test runs here, so a failed result would
// otherwise go unnoticed; the throw leaves the road from any depth and main goes on with the next
// one.
void require(const ::testing::AssertionResult& r, const std::string& shot) {
    if (!r) throw Unreached{shot + ": " + r.message()};
}

// A returning player: the tutorial over, gates won up to `gates`, money to spend.
Save returning(int gates = 6, int map = 2) {
    // gates and map are set apart: returning(5, 2) lists the gates up to 5 but leaves curMap at 2.
    // Roads that depend on the newest gate have to pass both.
    return {{"curTutStep", 13},
            {"gateList", gatesUpTo(gates)},
            {"curMap", map},
            {"coin", 3000},
            {"goldIngot", 40},
            {"heroLevel", 12},
            {"exp", 500},
            {"power", 80},
            {"roleName", "蓝国栋"},
            {"userPortraitId", 3},
            {"soldier1ID", "s001"},
            {"soldier2ID", "s002"},
            {"skill1ID", "e004"},
            {"skill2ID", "e005"},
            {"soliderList", {{"s001", 8, 1}, {"s002", 3, 1}, {"s003", 1, -1}}},
            {"skillList", {{"e004", 3, 1}, {"e005", 2, 1}}},
            {"equipmentList", {{"w001", 8, 1}, {"w002", 1, 0}, {"w003", 1, -1}, {"w004", 1, -1}, {"w005", 1, -1}}}};
}

// Works on its own copy of s. A key in `more` replaces the whole value and lists are not merged:
// with(returning(), {{"coin", 20}}) has 20 coins and keeps the rest of the save.
Save with(Save s, const Save& more) {
    for (auto& [k, v] : more) s[k] = v;
    return s;
}

// One running game and the steps that drive it. A step that misses its goal within its frame limit
// throws Unreached, so the lines after it can rely on the state it asked for. Waits are counted in
// frames, 60 to a second.
class Walk {
public:
    // The fixed seed gives each run the same random numbers, so pictures from two runs can be
    // compared.
    explicit Walk(Save save, std::uint64_t seed = 7)
        : game_(GameHarness::Setup().withSeed(seed).withSave(std::move(save)).withPictures()) {}

    GameHarness& game() { return game_; }
    // Dereferences the context without a check. It may still be null just after the start, so call
    // this only after title() or another wait has shown that the game is up.
    GameContext& ctx() { return *game_.context(); }

    void title(int frames = 900) { require(game_.runUntilScreen("StartScene", frames), "title"); }
    // From the title straight onto a menu screen, as its button would lead there.
    void open(bool (GameContext::*enter)(bool), const std::string& name, int settle = 60) {
        // The title has to come first, since ctx() needs a live context. The bool that enter
        // returns is not looked at: a refused screen shows up when screen() runs out of frames.
        title();
        (ctx().*enter)(false);
        screen(name);
        wait(settle);
    }
    void screen(const std::string& name, int frames = 600) { require(game_.runUntilScreen(name, frames), name); }
    void until(const std::function<bool()>& pred, int frames, const std::string& what) {
        require(game_.runUntil(pred, frames, what), what);
    }
    // `after` gives the game time to answer before the next key or picture. With 0 the caller goes
    // on straight after the key press and does its own waiting.
    void key(const std::string& k, int after = 20) {
        game_.hold(k, 2);
        game_.step(after);
    }
    void wait(int frames) { game_.step(frames); }

    // Null when there is no top scene or when it carries no GameScene, as on a menu. The pointer
    // leads into the running game and must not be used after the Walk is gone.
    GameScene* battle() {
        engine::Entity* top = game_.topScene();
        return top ? top->get<GameScene>() : nullptr;
    }
    // Into a gate's battle from the title, past its loading screen.
    GameScene& enterBattle(int gate) {
        // Unlike open(), this checks the answer of the enter call, so a refused gate is reported
        // at once instead of after 1200 frames of waiting. The dereference at the end relies on
        // screen("GameScene") having succeeded.
        title();
        if (!ctx().enterBattleScene(gate)) throw Unreached{"battle of gate " + std::to_string(gate) + " refused"};
        screen("GameScene", 1200);
        return *battle();
    }

    void snap(const std::string& name) {
        // Letters are checked first, so a missing glyph is recorded even if the screenshot then
        // fails. draw() must come right before screenshot so that the picture shows the present
        // state. Names must be unique over all roads, or a later picture replaces an earlier one.
        lettersDrawable(engine::App::instance().root(), name);
        const std::string path = outDir + "/" + name + ".png";
        std::string error;
        game_.driver().app().draw();
        if (!game_.driver().app().backend().screenshot(path, error)) throw Unreached{name + ": " + error};
        written.push_back(name);
        std::cout << "  " << name << "\n";
    }

private:
    // Every letter of every text on screen has a glyph in its font: a letter
    // a font lacks would be left out of the picture without a word.
    static void lettersDrawable(const engine::Entity& e, const std::string& shot) {
        // Goes down the entity tree from the root. Texts without a font are passed over, as are
        // spaces and control characters such as line breaks (0x20 and below). Visibility is not
        // looked at, so the letters of hidden texts are checked too.
        if (const auto* t = e.get<engine::TextSprite>(); t && t->font())
            for (std::uint32_t cp : engine::decodeUtf8(t->text()))
                if (cp > 0x20 && !t->font()->glyph(cp)) {
                    // Sixteen bytes are enough: "U+", at most eight hex digits for 32 bits, and
                    // the closing zero. A letter that is missing three times gives three entries.
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", cp);
                    failures.push_back(shot + ": the font " + t->font()->name() + " has no glyph for " + code +
                                       " in \"" + t->text() + "\"");
                }
        for (const engine::Entity* c : e.children()) lettersDrawable(*c, shot);
    }

    GameHarness game_;
};

// Each road starts a fresh game; a name prefix selects roads with --only.
struct Road {
    // Matched by --only and put before the road's failures. It is a bare pointer, so it must point
    // to text that lives as long as the list, as the string literals do.
    const char* name;
    std::function<void()> walk;
};

// A returning player's screen as it opens.
Road still(const char* name, bool (GameContext::*enter)(bool), const char* screen) {
    // Captures by copy because the lambda runs long after still() has returned. The name serves
    // both as the road's name and as the picture's.
    return {name, [=] {
                Walk w(returning());
                w.open(enter, screen);
                w.snap(name);
            }};
}

// Built on the first call and run in this order. Each road makes its own Walk, so none needs
// another to have run and --only can pick any of them.
const std::vector<Road>& roads() {
    static const std::vector<Road> all = {
        {"opening",
         [] {
             Walk w({});
             // An empty save starts a new game, whose context does not exist in the first frames.
             // The waits below count from the moment it appears, not from the start of the
             // program.
             w.until([&] { return w.game().context() != nullptr; }, 2000, "the context");
             w.wait(150);
             w.snap("opening-card");
             w.wait(360);
             w.snap("opening-comments");
         }},
        {"title",
         [] {
             Walk w(returning());
             w.title();
             w.wait(60);
             w.snap("title");
             // A battle's pictures load behind the loading screen.
             if (!w.ctx().enterBattleScene(3)) throw Unreached{"loading: the battle was refused"};
             w.screen("LoadingScene", 200);
             // Only two frames, since the loading screen goes away by itself once the battle is
             // ready.
             w.wait(2);
             w.snap("loading");
         }},
        {"home",
         [] {
             Walk w(returning());
             w.open(&GameContext::enterHomeScene, "HomeScene");
             w.snap("home");
             w.key("Back", 30);
             // Waits for the flag rather than trusting the 30 frames after the key, so a dialog
             // that fails to open is reported instead of a plain home screen being saved under its
             // name.
             w.until([] { return GameContext::isExitGamePanelOpen; }, 60, "the exit dialog");
             w.snap("home-exit-dialog");
             // The second Back leaves the dialog; while it is open, Up would not reach the menu
             // behind it.
             w.key("Back", 30);
             // Up from the bottom menu opens the hero panel; Right browses the heroes.
             w.key("Up", 40);
             w.snap("home-hero-panel-1");
             w.key("Right", 40);
             w.snap("home-hero-panel-2");
             w.key("Right", 40);
             w.snap("home-hero-panel-3");
         }},
        {"map",
         [] {
             // Chapters 1 to 4 give 4, 9, 14 and 19 gates won, so the newest gates are 5, 10, 15
             // and 20. Each pass needs a new Walk because the save is read when the game starts.
             for (int chapter = 1; chapter <= 4; ++chapter) {
                 // The map opens on the chapter of the newest gate (curMap counts the gates won).
                 Walk w(returning(chapter * 5 - 1, chapter * 5 - 1));
                 w.open(&GameContext::enterMapScene, "MapSceneTV", 120);
                 w.snap("map-chapter-" + std::to_string(chapter));
                 if (chapter == 1 || chapter == 3) {
                     w.key("Enter", 40);
                     w.snap("map-start-panel-" + std::to_string(chapter));
                 }
             }
         }},
        {"weapon",
         [] {
             Walk w(returning());
             w.open(&GameContext::enterEquipmentScene, "EquipmentScene");
             w.snap("weapon");
             w.key("Right", 30);
             w.snap("weapon-forge");
             // Goes back to where the screen opened, so that Enter acts there and not on the
             // forge.
             w.key("Left", 30);
             w.key("Enter", 60);
             w.snap("weapon-upgraded");
         }},
        still("soldier", &GameContext::enterSoldierScene, "SoldierScene"),
        still("skill", &GameContext::enterSkillScene, "SkillScene"),
        {"shop",
         [] {
             Walk w(with(returning(), {{"novicePackTaken", false}}));
             w.open(&GameContext::enterShopScene, "ShopScene");
             w.snap("shop-novice-pack");
             // Twenty frames catch the toast while it is still up; the 120 after it let it go, so
             // the last picture shows the shop without it.
             w.key("Enter", 20);
             w.snap("shop-novice-pack-toast");
             w.wait(120);
             w.snap("shop-novice-pack-taken");
         }},
        {"ranking",
         [] {
             {
                 Walk w(returning());
                 w.open(&GameContext::enterRankScene, "RankSceneTV", 20);
                 // Moves the clock one millisecond past the timeout with no answer given, which
                 // brings up the offline state without waiting for real. The frames after it let
                 // the scene react and draw.
                 w.game().driver().advanceMs(RankSceneTV::kTimeoutMs + 1);
                 w.wait(30);
                 w.snap("ranking-offline");
                 w.key("Down", 20);
                 w.snap("ranking-offline-down");
                 w.wait(150);
                 w.snap("ranking-offline-after-the-tip");
             }
             {
                 Walk w(returning());
                 // Settles for 2 frames only, so the reply below arrives long before the request
                 // could time out.
                 w.open(&GameContext::enterRankScene, "RankSceneTV", 2);
                 auto& server = w.game().server();
                 // The list's size stands for "not found". The loop does not stop at a match, so
                 // the last matching request is the one answered.
                 std::size_t request = server.sent().size();
                 for (std::size_t i = 0; i < server.sent().size(); ++i)
                     if (server.sent()[i].request.url.find("/top/world/") != std::string::npos) request = i;
                 if (request == server.sent().size()) throw Unreached{"ranking: no request was sent"};
                 // Seven made-up rows with scores falling by 4 from 60 to 36, and avatars running
                 // 1 to 5, then 1 and 2. The fourth row (i = 3) has rank 4 and score 60 - 12 = 48,
                 // the same as "topme" below, so the list and the player's own entry agree.
                 nlohmann::json tops = nlohmann::json::array();
                 const char* names[] = {"赵云", "许褚", "张辽", "蓝国栋", "吕布", "夏侯淳", "主角2"};
                 for (int i = 0; i < 7; ++i)
                     tops.push_back({{"rank", i + 1}, {"id", "U" + std::to_string(i)}, {"name", names[i]},
                                     {"avatar", std::to_string(i % 5 + 1)}, {"score", 60 - 4 * i}, {"xp", 20 - i},
                                     {"source", "tv"}});
                 server.reply(request,
                              nlohmann::json{{"out",
                                              {{"topme", {{"rank", 4}, {"name", "蓝国栋"}, {"xp", 12}, {"score", 48}}},
                                               {"tops", tops}}}}
                                  .dump());
                 w.wait(60);
                 w.snap("ranking-reply");
             }
         }},
        still("settings", &GameContext::enterSetupScene, "SetupScene"),
        {"naming",
         [] {
             // The home screen of the tutorial opens the settings after a second.
             Walk w(with(returning(1, 1), {{"curTutStep", 8}, {"roleName", ""}}));
             // No settling time, because the home screen is only passed through here; the next
             // line waits for the settings to open by themselves.
             w.open(&GameContext::enterHomeScene, "HomeScene", 0);
             w.screen("SetupScene", 300);
             w.wait(60);
             w.snap("naming-1-welcome");
             w.key("Enter", 60);
             w.snap("naming-2-dice");
             w.key("Enter", 60);
             w.snap("naming-3-confirm");
         }},
        {"tutorial",
         [] {
             {
                 // The tutorial step comes from the save, so each half starts right at its step, 9
                 // here and 10 below, without playing through the earlier ones.
                 Walk w(with(returning(1, 1), {{"curTutStep", 9}}));
                 w.open(&GameContext::enterHomeScene, "HomeScene");
                 w.snap("tutorial-home-carry");
                 w.key("Enter", 60);
                 // Makes sure that Enter really led to the soldier screen before the pictures are
                 // named after it.
                 w.screen("SoldierScene", 300);
                 w.wait(60);
                 w.snap("tutorial-soldier-1");
                 w.key("Enter", 60);
                 w.snap("tutorial-soldier-2");
                 w.key("Enter", 60);
                 w.snap("tutorial-soldier-3");
             }
             {
                 Walk w(with(returning(1, 1), {{"curTutStep", 10}}));
                 w.open(&GameContext::enterHomeScene, "HomeScene");
                 w.snap("tutorial-home-march");
                 w.key("Enter", 60);
                 w.screen("MapSceneTV", 300);
                 w.wait(90);
                 w.snap("tutorial-map");
             }
         }},
        {"first-battle",
         [] {
             Walk w({});
             // Nothing is pressed: a new game gets to its first battle by itself, within 2400
             // frames or 40 seconds.
             w.screen("GameScene", 40 * 60);
             GameScene* scene = w.battle();
             // The condition is tested from the scene's first frames on, when ui may still be
             // null, so the pointer is checked before the flag.
             w.until([&] { return scene->ui && scene->ui->bWaitKeyDown; }, 60 * 60, "the movement hint");
             w.snap("tutorial-battle-move");
             // The hint waits for a key, and Right answers it. No frames are spent here because
             // the next wait follows the tutorial's own step.
             w.key("Right", 0);
             auto step = [&] { return w.ctx()._tsc->getCurrentStepDesc(); };
             // Allows 10800 frames, three minutes of game time, for the battle to reach this step
             // by itself.
             w.until([&] { return step() == "LVBU1"; }, 180 * 60, "the rage hint");
             w.wait(30);
             w.snap("tutorial-battle-rage");
             w.key("Enter", 5);
             w.wait(30);
             w.snap("tutorial-battle-ultimate");
             w.key("Enter", 10);
             w.wait(20);
             w.snap("battle-ultimate");
         }},
        {"battle",
         [] {
             Walk w(returning());
             GameScene& scene = w.enterBattle(3);
             // talkui may not exist yet when the test starts, hence the null check. The story has
             // to be up before Enter is pressed, or the key would be spent on nothing.
             w.until([&] { return scene.talkui && scene.talkui->say; }, 300, "the story");
             w.wait(60);
             w.snap("battle-story-enemy");
             w.key("Enter", 60);
             w.snap("battle-story-player");
             // The second Enter ends the story, and the banner is taken 50 frames later, before it
             // fades.
             w.key("Enter", 20);
             w.wait(30);
             w.snap("battle-banner");
             w.wait(200);
             // press keeps the key down until release, unlike key(), so the hero walks for 240
             // frames, four seconds, towards the fight.
             w.game().press("Right");
             w.wait(240);
             w.game().release("Right");
             w.wait(60);
             w.snap("battle-fight");
             w.key("Up", 10);
             w.snap("battle-skill");
             // How the fight goes decides when a combo comes, so this waits for the count itself,
             // for 600 frames at most.
             w.until([&] { return scene.ui->comboNum >= 2; }, 600, "a combo");
             w.snap("battle-combo");
             w.key("Back", 80);
             w.snap("battle-pause");
         }},
        {"castle",
         [] {
             // The hero stops 140 short of the enemy castle's middle, in sight before its gatehouse.
             Walk w(returning());
             // The default save has won the gates up to 6, so 7 is the next one open.
             GameScene& scene = w.enterBattle(7);
             w.wait(200);
             Hero* hero = scene.mainRole.get();
             if (!hero) throw Unreached{"castle: no hero"};
             // Past the towers: only the castle still blocks the lane.
             Building* castle = nullptr;
             // Camp -1 is the enemy's side. The cast passes over everything that is not a
             // building; the castle is kept and the other enemy buildings stop blocking.
             for (const auto& h : scene.ObjectArr)
                 if (auto* b = dynamic_cast<Building*>(h.get()); b && b->camp == -1) {
                     if (b->subType == "castle") castle = b;
                     else b->bObstruct = false;
                 }
             // Must come before castle is used below; changed gate data then gives a clear message
             // instead of a crash.
             if (!castle) throw Unreached{"castle: gate 7 has no enemy castle"};
             // The scene's walk line and the hero's x get the same value, so the hero is put there
             // at once and has no lane left to walk.
             scene.walkLine = castle->getWalkLine();
             hero->x.set(scene.walkLine);
             w.wait(40);
             w.snap("battle-at-enemy-castle");
         }},
        {"general",
         [] {
             Walk w(returning());
             GameScene& scene = w.enterBattle(5);
             w.until([&] { return scene.talkui && scene.talkui->say; }, 300, "the story");
             w.key("Enter", 20);
             w.key("Enter", 20);
             w.wait(200);
             // The panel is made and shown in the course of the battle, so both the pointer and
             // its visibility are tested, for up to 3600 frames or one minute.
             w.until([&] { return scene.ui->bossPanel() && scene.ui->bossPanel()->sprite()->visible; }, 60 * 60,
                     "the general's panel");
             w.wait(30);
             w.snap("battle-general");
         }},
        {"result",
         [] {
             // The battle decided at once; the dialog comes 4 s after.
             auto ended = [](Walk& w, int gate, bool win) {
                 // enterBattle goes through the title, so this has to be called on a fresh Walk.
                 GameScene& scene = w.enterBattle(gate);
                 w.wait(180);
                 scene.showResultDialog(win);
                 // 300 frames are five seconds: the dialog comes after 240, which leaves 60 for it
                 // to settle.
                 w.wait(5 * 60);
             };
             {
                 // A first clear of gate 6 that brings a level.
                 Walk w(with(returning(5, 2), {{"heroLevel", 3}, {"exp", 140}}));
                 // The save lists the gates up to 5 only, which is what makes gate 6 a first
                 // clear. The 140 exp at hero level 3 is set so that the win's reward brings the
                 // next level.
                 ended(w, 6, true);
                 w.snap("result-win-first-clear");
                 w.wait(240);
                 w.snap("result-win-level-up");
             }
             {
                 // Cuts the 3000 coins of the usual save to 20, so that Enter on the revive dialog
                 // answers with a toast.
                 Walk w(with(returning(), {{"coin", 20}}));
                 ended(w, 2, false);
                 w.snap("result-loss-revive");
                 w.key("Enter", 10);
                 w.snap("result-loss-revive-toast");
                 w.wait(50);
                 w.snap("result-loss-revive-toast-late");
             }
             {
                 Walk w(returning());
                 ended(w, 4, false);
                 w.snap("result-loss-protect");
             }
         }},
        {"toast",
         [] {
             Walk w(returning());
             w.open(&GameContext::enterHomeScene, "HomeScene", 30);
             // Calls the popup directly, so the picture does not depend on finding a game state
             // that raises it.
             Prompt::popup(w.ctx().getPublicTipById("006"));
             w.wait(10);
             w.snap("toast");
             w.wait(90);  // the toast gone
             Prompt::popupPanel("花费15玉璧解锁吗？");
             w.wait(30);
             w.snap("confirm-dialog");
         }},
    };
    return all;
}

}  // namespace

// Exit code 2 means a wrong command line, 1 missing packs or at least one failure, 0 a complete
// run.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option at the end of the line without its value fails this test and ends in the usage
        // text.
        if (a == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::cerr << "usage: gallery --out FOLDER [--only ROAD]\n";
            return 2;
        }
    }
    if (outDir.empty()) {
        std::cerr << "usage: gallery --out FOLDER [--only ROAD]\n";
        return 2;
    }
    // Checked before the folder is touched, so a run without packs leaves the earlier pictures in
    // place.
    if (!gametest::havePacks()) {
        std::cerr << "gallery: no generated packs in " << gametest::kAssets << "\n";
        return 1;
    }
    fs::create_directories(outDir);
    // A full run clears the old pictures first, the contact sheet included, so a state that is no
    // longer reached cannot live on as an old picture. With --only the other roads' pictures stay.
    if (only.empty())
        for (auto& e : fs::directory_iterator(outDir))
            if (e.path().extension() == ".png") fs::remove(e.path());
    for (const Road& r : roads()) {
        // Compares with the start of the road's name, not the picture's: `--only t` runs title,
        // tutorial and toast, but not first-battle.
        if (!only.empty() && std::string(r.name).rfind(only, 0) != 0) continue;
        std::cout << r.name << "\n";
        try {
            r.walk();
        } catch (const Unreached& u) {
            // Unreached does not derive from std::exception, so it needs its own handler. Pictures
            // taken before the throw stay and still count.
            failures.push_back(std::string(r.name) + ": " + u.what);
        } catch (const std::exception& e) {
            failures.push_back(std::string(r.name) + ": " + e.what());
        }
    }
    // Only a full run renews the sheet; after --only the old one stays as it was. It is made even
    // when some roads failed, from the pictures that exist.
    if (only.empty()) {
        // Runs assetgen as a separate program. Passing --font spares it the search for a font, and
        // the sheet lands in the same folder as the pictures.
        const std::string sheet = std::string(SG_ASSETGEN) + " --font " + SG_CJK_FONT + " --gallery-sheet " + outDir +
                                  " " + outDir + "/contact-sheet.png";
        if (std::system(sheet.c_str()) != 0) failures.push_back("the contact sheet was not written");
    }
    // Failures are printed together at the end, so they do not get lost among the names of the
    // pictures.
    for (const std::string& f : failures) std::cerr << "gallery: " << f << "\n";
    std::cout << written.size() << " pictures in " << outDir << (failures.empty() ? "" : ", some states missing")
              << "\n";
    return failures.empty() ? 0 : 1;
}
