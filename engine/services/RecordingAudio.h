#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services/AudioBackend.h"

namespace engine {

class Clock;

// The silent back end: used without an audio device, and by tests to see
// what was played. A looping playback runs until it is stopped; a one-shot
// ends after its length on the wall clock (a WAV's own length, else
// kUnknownLengthMs), or when it is stopped or finish() is called.
class RecordingAudio : public AudioBackend {
public:
    struct Event {
        std::string action;  // "play", "pause", "resume", "stop", "volume"
        std::string sound;
        bool loop = false;
        int channel = -1;
        double volume = 1;
    };

    static constexpr double kUnknownLengthMs = 1000;

    // Null takes the running app's clock; with neither, time stands still.
    explicit RecordingAudio(const Clock* clock = nullptr) : clock_(clock) {}

    std::shared_ptr<Sound> decode(const std::string& name, const std::string& bytes) override;
    int play(const Sound& sound, bool loop) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void stop(int channel) override;
    bool active(int channel) override;
    void setVolume(double volume) override;
    bool silent() const override { return true; }

    // Ends a playback as if its sound had run out.
    void finish(int channel) { voices_.erase(channel); }
    // The length of a decoded sound in ms.
    static double lengthMs(const Sound& sound);
    // Sounds decoded and not yet freed.
    static int liveSounds();
    // Names of the events with one action, in order.
    std::vector<std::string> played() const;

    std::vector<Event> events;

private:
    struct Voice {
        double leftMs;   // of a one-shot, counted from `since`
        double since;
        bool loop;
        bool paused = false;
    };
    double nowMs() const;

    const Clock* clock_;
    std::unordered_map<int, Voice> voices_;
    int nextChannel_ = 0;
};

}  // namespace engine
