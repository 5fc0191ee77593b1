#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/services/AudioBackend.h"

namespace engine {

// The silent back end: used without an audio device, and by tests to see
// what was played. A playback runs until it is stopped or finish() is called.
class RecordingAudio : public AudioBackend {
public:
    struct Event {
        std::string action;  // "play", "pause", "resume", "stop", "volume"
        std::string sound;
        bool loop = false;
        int channel = -1;
        double volume = 1;
    };

    std::shared_ptr<Sound> decode(const std::string& name, const std::string& bytes) override;
    int play(const Sound& sound, bool loop) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void stop(int channel) override;
    bool active(int channel) override { return active_.count(channel) != 0; }
    void setVolume(double volume) override;
    bool silent() const override { return true; }

    // Ends a playback as if its sound had run out.
    void finish(int channel) { active_.erase(channel); }
    // Sounds decoded and not yet freed.
    static int liveSounds();
    // Names of the events with one action, in order.
    std::vector<std::string> played() const;

    std::vector<Event> events;

private:
    std::set<int> active_;
    int nextChannel_ = 0;
};

}  // namespace engine
