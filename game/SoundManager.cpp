#include "game/SoundManager.h"

#include "engine/services/AssetPack.h"
#include "engine/services/Audio.h"
#include "game/Main.h"
#include "game/ProcessState.h"

std::shared_ptr<engine::AssetPack>& SoundManager::pack = Main::process.soundPack;
std::shared_ptr<engine::AssetPack>& SoundManager::commonPack = Main::process.soundCommonPack;
engine::VoiceLimit& SoundManager::voiceLimit = Main::process.voiceLimit;

engine::Playback SoundManager::playSound(const std::string& name, bool loop) {
    const bool click = name == "buttonclick";
    const std::shared_ptr<engine::AssetPack>& source = click ? commonPack : pack;
    if (!source) return {};
    std::shared_ptr<engine::Sound> sound = source->findSound(name);
    if (!sound) return {};
    // Music loops are held and stopped by their owners, and the click follows
    // the player's own presses: only the other one-shots come at battle rate.
    return engine::Audio::instance().play(sound, loop, loop || click ? engine::VoiceLimit{} : voiceLimit);
}

void SoundManager::mute(bool soundOn) { engine::Audio::instance().setVolume(soundOn ? 1 : 0); }
