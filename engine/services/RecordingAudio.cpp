#include "engine/services/RecordingAudio.h"

#include <atomic>
#include <stdexcept>

namespace engine {

namespace {

std::atomic<int> live{0};

class RecordedSound : public Sound {
public:
    explicit RecordedSound(std::string name) : Sound(std::move(name)) { ++live; }
    ~RecordedSound() override { --live; }
};

// The formats the mixer reads, told by their first bytes.
bool looksLikeSound(const std::string& b) {
    auto starts = [&](const char* magic, std::size_t n) { return b.size() >= n && b.compare(0, n, magic, n) == 0; };
    if (starts("RIFF", 4) && b.size() >= 12 && b.compare(8, 4, "WAVE") == 0) return true;
    if (starts("OggS", 4) || starts("ID3", 3) || starts("fLaC", 4)) return true;
    // An MPEG audio frame header without a tag.
    return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF && (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0;
}

}  // namespace

std::shared_ptr<Sound> RecordingAudio::decode(const std::string& name, const std::string& bytes) {
    if (!looksLikeSound(bytes)) throw std::runtime_error("sound \"" + name + "\" is not a WAV, Ogg or MP3 file");
    return std::make_shared<RecordedSound>(name);
}

int RecordingAudio::play(const Sound& sound, bool loop) {
    const int channel = nextChannel_++;
    active_.insert(channel);
    events.push_back({"play", sound.name(), loop, channel, 1});
    return channel;
}

void RecordingAudio::pause(int channel) {
    if (!active_.count(channel)) return;
    events.push_back({"pause", "", false, channel, 1});
}

void RecordingAudio::resume(int channel) {
    if (!active_.count(channel)) return;
    events.push_back({"resume", "", false, channel, 1});
}

void RecordingAudio::stop(int channel) {
    if (!active_.erase(channel)) return;
    events.push_back({"stop", "", false, channel, 1});
}

void RecordingAudio::setVolume(double volume) { events.push_back({"volume", "", false, -1, volume}); }

int RecordingAudio::liveSounds() { return live.load(); }

std::vector<std::string> RecordingAudio::played() const {
    std::vector<std::string> out;
    for (auto& e : events)
        if (e.action == "play") out.push_back(e.sound);
    return out;
}

}  // namespace engine
