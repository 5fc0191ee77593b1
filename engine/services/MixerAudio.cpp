/*
 * Plays decoded sounds on SDL2_mixer channels. The backend and each of its sounds share ownership
 * of the device, so the mixer closes only when the last of them is gone, whichever that is.
 */
#include "engine/services/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <stdexcept>

namespace engine {

struct MixerAudio::Device {
    // Undoes the steps of open() in reverse order, after halting all channels.
    ~Device() {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {

constexpr int kChannels = 32;

class MixerSound : public Sound {
public:
    MixerSound(std::string name, Mix_Chunk* chunk, std::shared_ptr<MixerAudio::Device> device)
        : Sound(std::move(name)), chunk(chunk), device_(std::move(device)) {}
    // The chunk is freed in the destructor body, before the device_ member is released, so the
    // mixer is still open at that point.
    ~MixerSound() override { Mix_FreeChunk(chunk); }
    Mix_Chunk* chunk;

private:
    std::shared_ptr<MixerAudio::Device> device_;
};

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // The message is copied before any clean-up call can replace it.
        reason = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudio>(new MixerAudio(std::make_shared<Device>()));
}

MixerAudio::~MixerAudio() { Mix_HaltChannel(-1); }

std::shared_ptr<Sound> MixerAudio::decode(const std::string& name, const std::string& bytes) {
    // The stream only points into `bytes`, which is enough because the chunk is fully decoded
    // before this method returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Closed here: the mixer does not free the source of a file it cannot read.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) throw std::runtime_error("sound \"" + name + "\" cannot be decoded: " + Mix_GetError());
    return std::make_shared<MixerSound>(name, chunk, device_);
}

int MixerAudio::play(const Sound& sound, bool loop) {
    auto* s = dynamic_cast<const MixerSound*>(&sound);
    // A sound made by another backend has no chunk to play and gives -1, as does a play when all
    // channels are busy.
    if (!s) return -1;
    // The last argument counts repeats: -1 repeats without end, 0 plays once.
    return Mix_PlayChannel(-1, s->chunk, loop ? -1 : 0);
}

void MixerAudio::pause(int channel) { Mix_Pause(channel); }
void MixerAudio::resume(int channel) { Mix_Resume(channel); }
void MixerAudio::stop(int channel) { Mix_HaltChannel(channel); }
bool MixerAudio::active(int channel) { return Mix_Playing(channel) != 0; }

void MixerAudio::setVolume(double volume) {
    // Adding 0.5 rounds to the nearest step: with a maximum of 128, 0.7 gives 90.1 and so 90.
    Mix_MasterVolume(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5));
}

}  // namespace engine
