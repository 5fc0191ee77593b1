#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Random.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/scene/Prompt.h"
#include "tests/monkey/ChaosServer.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ParamName.h"

// Random remote keys, pointer moves and presses over the whole game from
// prepared saves, with a game server that misbehaves. A run that leaves the game (Back on the title, the
// home screen's double Back) starts it again on what it stored.
// SG_MONKEY_FRAMES sets the frames of each run (the README's long run).

namespace {

using gametest::GameHarness;
using gametest::gatesUpTo;
using Save = std::map<std::string, nlohmann::json>;

// Far above the 900 frames a planned reply can wait. A tap and its pause take at most about 29
// frames, so dozens of keys usually fall into this span.
constexpr int kDeadEndFrames = 2000;

// An empty variable counts as unset. Text that is not a number reads as 0 and is raised to 1, so a
// run has at least one frame.
long framesPerRun() {
    if (const char* v = std::getenv("SG_MONKEY_FRAMES"); v && *v) return std::max(1L, std::atol(v));
    return 12500;
}

struct Start {
    const char* name;
    Save save;
};

const Start kStarts[] = {
    {"fresh", {}},
    {"mid tutorial", {{"curTutStep", 8}, {"gateList", gatesUpTo(1)}, {"curMap", 1}, {"coin", 300}}},
    {"returning with money",
     {{"curTutStep", 13},
      {"gateList", gatesUpTo(9)},
      {"curMap", 9},
      {"coin", 90000},
      {"goldIngot", 500},
      {"heroLevel", 9},
      {"soldier1ID", "s001"}}},
    {"stamina spent", {{"curTutStep", 13}, {"gateList", gatesUpTo(3)}, {"curMap", 3}, {"power", 0}}},
};

// start is an index into kStarts, so reordering that table changes what the listed cases run.
struct Case {
    int start;
    std::uint64_t seed;
};

std::string caseName(const Case& c) {
    return std::string(kStarts[c.start].name) + " seed " + std::to_string(c.seed);
}

// The menu screens: each has a focus group listening whenever no dialog is open.
bool isMenu(const std::string& screen) {
    static const std::set<std::string> menus = {"StartScene",   "HomeScene",  "MapSceneTV",
                                                "SoldierScene", "SkillScene", "EquipmentScene",
                                                "ShopScene",    "SetupScene", "RankSceneTV"};
    return menus.count(screen) > 0;
}

// What a key can change on a screen: the screen, the listening group, its focus, a dialog, the tutorial.
struct Look {
    // The pointers serve only as identities to compare and are not followed, since their objects
    // may be gone by the next frame.
    engine::Entity* scene = nullptr;
    KeyboardButtonGroup* group = nullptr;
    KeyboardButton* button = nullptr;
    bool panel = false;
    int tutStep = -1;
    bool operator==(const Look&) const = default;
};

Look look(GameHarness& game) {
    Look l;
    l.scene = game.topScene();
    l.panel = Prompt::isPanelOpen;
    if (GameContext* ctx = game.context()) {
        if (auto group = ctx->getFocusKeyboardButtonGroup()) {
            l.group = group.get();
            // An inactive group reports no button, so a group switching on or off counts as a
            // change even if its focus stays put.
            l.button = group->isActive() ? group->get_currentButton() : nullptr;
        }
        if (ctx->saveData) l.tutStep = ctx->saveData->get_curTutStep();
    }
    return l;
}

// The committed store as stored keys; fails naming the key that does not read.
::testing::AssertionResult readStore(const engine::MemoryStore& store, Save& out) {
    // On a failure out holds just the keys read before the bad one, so it is no use as a save.
    out.clear();
    for (const auto& [key, text] : store.committed) {
        try {
            out[key] = nlohmann::json::parse(text);
        } catch (const std::exception& e) {
            return ::testing::AssertionFailure() << "stored \"" << key << "\" does not read: " << e.what();
        }
    }
    return ::testing::AssertionSuccess();
}

class MonkeyRun : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
};

TEST_P(MonkeyRun, NoErrorNoDeadEndAndTheStoreReads) {
    static const char* const keys[] = {"Left", "Right", "Up", "Down", "Enter", "Back"};
    static const int weights[] = {16, 22, 16, 16, 20, 10};
    const Case c = GetParam();
    engine::Random random(engine::Random::mixSeed({c.seed, static_cast<std::uint64_t>(c.start)}));
    Save save = kStarts[c.start].save;
    const long frames = framesPerRun();
    long total = 0;
    std::set<std::string> seen;
    int answered = 0, failed = 0, garbled = 0, hanging = 0, boots = 0;
    for (int boot = 0; total < frames; boots = ++boot) {
        GameHarness game(
            GameHarness::Setup().withSeed(c.seed + static_cast<std::uint64_t>(boot)).withSave(save));
        monkey::ChaosServer server(game.server(), random);
        std::string held;
        bool pointerDown = false;
        double px = 0, py = 0;
        long releaseAt = 0, nextAt = 0, stillSince = 0;
        Look last;
        while (total < frames) {
            const long f = game.frame();
            if (!held.empty() && f >= releaseAt) {
                game.release(held);
                held.clear();
                nextAt = f + (random.chance(0.3) ? 0 : random.rangeInt(1, 25));
            }
            if (pointerDown && f >= releaseAt) {
                game.driver().pointerUp(px, py);
                pointerDown = false;
                nextAt = f + (random.chance(0.3) ? 0 : random.rangeInt(1, 25));
            }
            // The air mouse drifts now and then, a finger or a button down or not.
            if (random.chance(0.05)) {
                px = random.rangeInt(0, 1279);
                py = random.rangeInt(0, 719);
                game.driver().pointerMove(px, py);
            }
            if (held.empty() && !pointerDown && f >= nextAt && random.chance(0.15)) {
                // A press anywhere in the window, mostly a tap.
                px = random.rangeInt(0, 1279);
                py = random.rangeInt(0, 719);
                game.driver().pointerDown(px, py);
                pointerDown = true;
                releaseAt = f + random.rangeInt(1, 4);
            } else if (held.empty() && !pointerDown && f >= nextAt) {
                int roll = random.nextInt(100), k = 0;
                while (roll >= weights[k]) roll -= weights[k++];
                held = keys[k];
                // Mostly taps; now and then the long hold that walks the hero.
                releaseAt = f + (random.chance(0.1) ? random.rangeInt(30, 240) : random.rangeInt(1, 4));
                game.press(held);
            }
            server.step(f);
            game.step();
            ++total;
            if (game.driver().app().quitting() || game.exits() > 0) break;

            const std::string screen = game.topScreen();
            seen.insert(screen);
            const Look now = look(game);
            if (!(now == last) || !isMenu(screen)) {
                last = now;
                stillSince = game.frame();
            } else if (game.frame() - stillSince >= kDeadEndFrames) {
                FAIL() << "dead end on " << screen << ": no key changed anything for " << kDeadEndFrames
                       << " frames (boot " << boot << ", frame " << game.frame() << ", group "
                       << (now.group ? "held" : "none") << ", panel " << now.panel << ")";
            }
        }
        answered += server.answered, failed += server.failed, garbled += server.garbled,
            hanging += server.hanging;
        std::ostringstream errors;
        for (const std::string& line : game.logs())
            if (line.rfind("[error] ", 0) == 0) errors << "\n  " << line;
        EXPECT_TRUE(errors.str().empty()) << "errors logged (boot " << boot << ", frame " << game.frame()
                                          << ", screen " << game.topScreen() << "):" << errors.str();
        ASSERT_TRUE(readStore(game.store(), save)) << "boot " << boot;
        if (!errors.str().empty()) return;
    }

    // The store left at the end starts the game again without a complaint.
    GameHarness again(GameHarness::Setup().withSeed(c.seed).withSave(save));
    ASSERT_TRUE(
        again.runUntil([&] { return again.context() && again.context()->saveData; }, 900, "the save"));
    again.step(60);
    for (const std::string& line : again.logs()) EXPECT_NE(line.rfind("[error] ", 0), 0u) << line;
    std::string screens;
    for (const std::string& s : seen) screens += " " + s;
    std::cout << "[ monkey ] " << caseName(c) << ": " << total << " frames in " << boots << " starts, screens"
              << screens << "; server answered " << answered << ", failed " << failed << ", garbled "
              << garbled << ", hung " << hanging << "\n";
}

// Each start with two seeds: about 10^5 frames in all.
INSTANTIATE_TEST_SUITE_P(Saves, MonkeyRun,
                         ::testing::Values(Case{0, 1}, Case{0, 2}, Case{1, 1}, Case{1, 2}, Case{2, 1},
                                           Case{2, 2}, Case{3, 1}, Case{3, 2}),
                         [](const auto& info) { return gametest::paramName(caseName(info.param)); });

}  // namespace
