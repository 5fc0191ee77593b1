#pragma once

#include <memory>

#include "engine/services/Audio.h"
#include "game/PlatformServices.h"
#include "game/scene/Prompt.h"
#include "game/util/NativeUtils.h"

namespace engine {
class AssetPack;
class BitmapFont;
class Director;
class Entity;
}  // namespace engine
class Art;
class FocusHolder;
class GameContext;
class HttpSystem;
class SheetSprite;
class Stats;

// Everything the game keeps for the whole process, in one object that Main
// owns. The classes keep their own names for their parts (Main::director,
// SoundManager::pack, Prompt::isPanelOpen, HttpSystem::get_singleton(), ...);
// those names lead here.
struct ProcessState {
    ProcessState();
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    // --- start-up ---
    std::unique_ptr<Stats> info;  // the debug log, never drawn
    engine::Director* director = nullptr;
    engine::Entity* placeholder = nullptr;
    std::shared_ptr<engine::AssetPack> bootstrap;  // the loaded "bootstrap" pack
    PlatformServices services;                     // the platform, set before main

    // --- the one context and what every context shares ---
    std::unique_ptr<GameContext> context;
    std::shared_ptr<SheetSprite> commonUIAsset;
    std::shared_ptr<engine::BitmapFont> buttonFont;
    // The home screen's exit window: open after the first Back.
    bool isExitGamePanelOpen = false;
    int exitCounter = 0;

    // --- the toast and dialog layer ---
    const Art* promptContext = nullptr;
    FocusHolder* promptFocusHolder = nullptr;
    bool isPanelOpen = false;
    Prompt::Layer prompt;

    // --- sound ---
    std::shared_ptr<engine::AssetPack> soundPack;        // the current scene pack
    std::shared_ptr<engine::AssetPack> soundCommonPack;  // the common pack
    engine::VoiceLimit voiceLimit{4, 50};

    // --- the game server and the device ---
    std::unique_ptr<HttpSystem> http;
    NativeUtils::State native;

    // Clears all of it, in the order the parts stand on each other: the
    // context first, then the dialog layer, the server client, the native
    // calls, the sound packs and what the contexts shared.
    void reset();
};
