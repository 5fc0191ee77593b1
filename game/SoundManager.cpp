#include "game/SoundManager.h"

#include "engine/services/AssetPack.h"
#include "engine/services/Audio.h"

std::shared_ptr<engine::AssetPack> SoundManager::pack;
std::shared_ptr<engine::AssetPack> SoundManager::commonPack;

engine::Playback SoundManager::playSound(const std::string& name, bool loop) {
    const std::shared_ptr<engine::AssetPack>& source = name == "buttonclick" ? commonPack : pack;
    if (!source) return {};
    std::shared_ptr<engine::Sound> sound = source->findSound(name);
    if (!sound) return {};
    return engine::Audio::instance().play(sound, loop);
}

void SoundManager::mute(bool soundOn) { engine::Audio::instance().setVolume(soundOn ? 1 : 0); }
