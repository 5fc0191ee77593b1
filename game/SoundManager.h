#pragma once

#include <memory>
#include <string>

#include "engine/services/Audio.h"
#include "engine/services/Playback.h"

namespace engine {
class AssetPack;
}

// The game's one way to play a sound: finds it by name in the current scene
// pack (the click in the common pack) and plays it once or looping, and turns
// the master volume on or off for the player's sound switch.
class SoundManager {
public:
    SoundManager() = delete;

    // The fields below live with the process's state (ProcessState).

    // The current scene pack: source of every sound but the click.
    static std::shared_ptr<engine::AssetPack>& pack;
    // The common pack: source of "buttonclick".
    static std::shared_ptr<engine::AssetPack>& commonPack;

    // How often one name's one-shot may start: a battle asks for a hit sound
    // on nearly every blow, more than the mixer's channels could carry.
    static engine::VoiceLimit& voiceLimit;

    // An empty playback when the pack lacks the sound (no error) or when a
    // one-shot of that name (not the click) is over voiceLimit.
    static engine::Playback playSound(const std::string& name, bool loop = false);
    // Master volume 1 with the sound on, 0 with it off; running playbacks go on silently.
    static void mute(bool soundOn);
};
