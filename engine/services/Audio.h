#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scope.h"
#include "engine/core/Signal.h"
#include "engine/services/AudioBackend.h"
#include "engine/services/Playback.h"

namespace engine {

// The sound service: decodes sounds for the packs, plays them once or
// looping, keeps a master volume and pauses every playback while the app is
// hidden. Without an audio device it runs silently on a recording back end.
class Audio {
public:
    explicit Audio(std::unique_ptr<AudioBackend> backend);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The process's service, made on first use: the mixer on the real device,
    // or silent when the app runs headless or no device opens.
    static Audio& instance();
    // Replaces the process's service (tests, the headless run); returns it.
    static Audio& install(std::unique_ptr<AudioBackend> backend);
    static void shutdown();

    std::shared_ptr<Sound> decode(const std::string& name, const std::string& bytes);
    // An empty playback when the sound is null or cannot start.
    Playback play(const std::shared_ptr<Sound>& sound, bool loop = false);

    void setVolume(double volume);
    double volume() const { return volume_; }
    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }

    AudioBackend& backend() { return *backend_; }
    // Playbacks still running or paused.
    std::size_t activeCount();

private:
    friend class Playback;
    void reap();
    void attachToApp();
    void pause(Playback::State& s);
    void resume(Playback::State& s);
    void stop(Playback::State& s);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::shared_ptr<Playback::State>> active_;
    double volume_ = 1;
    bool hidden_ = false;
    Scope scope_;
    Connection hiddenConnection_;
};

}  // namespace engine
