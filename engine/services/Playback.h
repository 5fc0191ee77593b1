#pragma once

#include <memory>

#include "engine/services/Sound.h"

namespace engine {

class Audio;

// One running sound. Copies share the playback; an empty one does nothing.
// When the last copy goes, a looping or paused playback is stopped (nobody
// could stop or resume it any more); a one-shot plays on to its end.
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
    explicit operator bool() const { return holder_ != nullptr; }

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
    // Shared by the copies; its end is the release of the playback.
    struct Holder {
        explicit Holder(std::shared_ptr<State> s) : state(std::move(s)) {}
        ~Holder();
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        std::shared_ptr<State> state;
    };
    explicit Playback(std::shared_ptr<State> state) : holder_(std::make_shared<Holder>(std::move(state))) {}
    State* state() const { return holder_ ? holder_->state.get() : nullptr; }
    std::shared_ptr<Holder> holder_;
};

}  // namespace engine
