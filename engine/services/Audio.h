#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Scope.h"
#include "engine/core/Signal.h"
#include "engine/services/AudioBackend.h"
#include "engine/services/Playback.h"

namespace engine {

class Clock;

// How often one sound may start: at most maxVoices at once (0: no limit) and
// starts at least minIntervalMs apart on the wall clock (0: any rate).
struct VoiceLimit {
    int maxVoices = 0;
    double minIntervalMs = 0;
};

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
    // An empty playback when the sound is null, cannot start, or its name
    // is over the limit. A refusal is normal play: each name's is logged at
    // debug level, once for each screen it happens on.
    Playback play(const std::shared_ptr<Sound>& sound, bool loop = false, VoiceLimit limit = {});

    void setVolume(double volume);
    double volume() const { return volume_; }
    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }

    // The wall clock of the limits; null takes the running app's clock.
    void setClock(const Clock* clock) { clock_ = clock; }

    AudioBackend& backend() { return *backend_; }
    // Playbacks still running or paused.
    std::size_t activeCount();

private:
    friend class Playback;
    // What one sound name has started lately.
    struct NameState {
        std::vector<std::shared_ptr<Playback::State>> voices;  // only kept while a voice limit applies
        double lastStartMs = 0;
        std::string refusedOn;  // the screen of the last refusal logged
        bool started = false;
        bool refusedLogged = false;
    };

    double nowMs() const;
    bool allowed(const std::string& name, const VoiceLimit& limit, double now);
    void refused(const std::string& name, const std::string& why);
    // Whether a playback still runs; ends it here when its channel has stopped.
    bool alive(Playback::State& s);
    void end(Playback::State& s);
    void reap();
    void reapSome();
    void attachToApp();
    void pause(Playback::State& s);
    void resume(Playback::State& s);
    void stop(Playback::State& s);
    void released(Playback::State& s);

    std::unique_ptr<AudioBackend> backend_;
    std::map<int, std::shared_ptr<Playback::State>> byChannel_;  // in channel order: a replay pauses and resumes alike
    std::unordered_map<std::string, NameState> names_;
    std::size_t reapAt_ = kMinReap;
    const Clock* clock_ = nullptr;
    double volume_ = 1;
    bool hidden_ = false;
    Scope scope_;
    Connection hiddenConnection_;

    // Reaping runs over all playbacks only when their count has doubled, so a play costs O(1) amortised.
    static constexpr std::size_t kMinReap = 64;
};

}  // namespace engine
