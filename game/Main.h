#pragma once

#include <memory>
#include <string>

#include "game/PlatformServices.h"

namespace engine {
class App;
class AssetPack;
class Director;
class Entity;
}  // namespace engine
class GameContext;
class Stats;
struct ProcessState;

// The game's entry point: the letterboxed 960x540 stage with its placeholder
// text, the one scene director, the analytics start, and the "bootstrap" pack
// whose load leads on to the preload screen.
class Main {
public:
    Main() = delete;

    // The platform services the game is built on; set before main.
    static void setServices(PlatformServices services);

    // Once, before the first frame; needs a running App.
    static void main();
    // Scales and centres the stage on the screen (two decimals, halves up).
    static void OnResize();
    // The stage scale for a screen of w x h: min(w/960, h/540) to two decimals, halves up.
    static double stageScale(int w, int h);

    // Everything the game keeps for the process (game/ProcessState.h); the
    // fields below and the other classes' shared fields lead into it.
    static ProcessState process;

    // The debug log, never drawn.
    static std::unique_ptr<Stats>& info;
    static engine::Director*& director;
    static engine::Entity*& placeholder;
    // The loaded "bootstrap" pack (null until it has loaded).
    static std::shared_ptr<engine::AssetPack>& bootstrap;

    // The running app (root, keys, timers, random source, renderer, clock):
    // the one way the game reaches it. Null when none runs (tools, some tests).
    static engine::App* app();
    // The same where one must run; throws std::logic_error when none does.
    static engine::App& runningApp();

    // The one context of the game, once the preload screen has made it; null before.
    static GameContext* context();
    // Builds the one context with every screen registered (the preload screen, once).
    static GameContext& makeContext(std::shared_ptr<engine::AssetPack> menuPack,
                                    std::shared_ptr<engine::AssetPack> commonPack, engine::Director* director,
                                    PlatformServices services);
    // Drops the context before the services it stands on go (end of the process, tests).
    static void releaseContext();

    // The one reset of everything the game keeps for the process: the
    // context, start-up's own fields and services, the dialog layer, the
    // game-server client, the native calls' fakes, the sound packs, the
    // shared sheet and button font and the home screen's exit window
    // (the end of a run, between tests).
    static void reset();
};
