#pragma once

#include <memory>
#include <string>

#include "engine/services/AudioBackend.h"

namespace engine {

// Sound through SDL2_mixer on the real audio device.
class MixerAudio : public AudioBackend {
public:
    // Opens the device; null with the reason when there is none.
    static std::unique_ptr<MixerAudio> open(std::string& reason);
    ~MixerAudio() override;

    std::shared_ptr<Sound> decode(const std::string& name, const std::string& bytes) override;
    int play(const Sound& sound, bool loop) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void stop(int channel) override;
    bool active(int channel) override;
    void setVolume(double volume) override;
    bool silent() const override { return false; }

    // Kept open while any decoded sound lives.
    struct Device;

private:
    explicit MixerAudio(std::shared_ptr<Device> device) : device_(std::move(device)) {}
    std::shared_ptr<Device> device_;
};

}  // namespace engine
