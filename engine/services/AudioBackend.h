#pragma once

#include <memory>
#include <string>

#include "engine/services/Sound.h"

namespace engine {

// The audio device as the sound service sees it: decoded sounds played on
// numbered channels. Game thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Decodes a WAV, Ogg or MP3 file by its content, whatever its name says;
    // throws std::runtime_error naming it when it can't.
    virtual std::shared_ptr<Sound> decode(const std::string& name, const std::string& bytes) = 0;
    // Starts a playback; -1 when none can start.
    virtual int play(const Sound& sound, bool loop) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual void stop(int channel) = 0;
    // True while the channel's playback runs or is paused.
    virtual bool active(int channel) = 0;
    // 0 silent to 1 full.
    virtual void setVolume(double volume) = 0;
    // True when nothing is heard (no device).
    virtual bool silent() const = 0;
};

}  // namespace engine
