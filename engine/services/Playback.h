#pragma once

#include <memory>

#include "engine/services/Sound.h"

namespace engine {

class Audio;

// One running sound. Copies share the playback; an empty one does nothing.
class Playback {
public:
    Playback() = default;
    void pause();
    void resume();
    void stop();
    // True until it has ended or been stopped.
    bool playing() const;
    bool paused() const;
    bool looping() const;
    explicit operator bool() const { return state_ != nullptr; }

    struct State {
        Audio* audio = nullptr;
        std::shared_ptr<Sound> sound;
        int channel = -1;
        bool loop = false;
        bool userPaused = false;
        bool ended = false;
    };

private:
    friend class Audio;
    explicit Playback(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace engine
