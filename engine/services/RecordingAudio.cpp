/*
 * Simulates playback against a clock, without sounding anything. Bytes are recognised by their
 * first few values and given a length; play then puts a voice in a map under a new channel number.
 * pause, resume and stop first ask active, which drops a one-shot whose time is up, so a call on
 * an ended channel changes nothing and leaves no event. A one-shot that runs out by itself leaves
 * no event either.
 */
#include "engine/services/RecordingAudio.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/core/Clock.h"

namespace engine {

namespace {

// One count for the whole process, shared by all back ends; atomic, so sounds may be made and
// freed on different threads.
std::atomic<int> live{0};

class RecordedSound : public Sound {
public:
    RecordedSound(std::string name, double lengthMs) : Sound(std::move(name)), lengthMs(lengthMs) { ++live; }
    ~RecordedSound() override { --live; }
    const double lengthMs;
};

// The formats the mixer reads, told by their first bytes.
bool looksLikeSound(const std::string& b) {
    auto starts = [&](const char* magic, std::size_t n) { return b.size() >= n && b.compare(0, n, magic, n) == 0; };
    if (starts("RIFF", 4) && b.size() >= 12 && b.compare(8, 4, "WAVE") == 0) return true;
    if (starts("OggS", 4) || starts("ID3", 3) || starts("fLaC", 4)) return true;
    // An MPEG audio frame header without a tag.
    return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF && (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0;
}

std::uint32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// A WAV's length from its "fmt " byte rate and its "data" size; unknown for other files.
double wavLengthMs(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return -1;
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        // A chunk is a four-byte tag, a little-endian size and the body, so the byte rate, 8 bytes
        // into the "fmt " body, lies at `at` + 16.
        const std::uint32_t size = le32(b, at + 4);
        if (b.compare(at, 4, "fmt ") == 0 && size >= 12 && at + 20 <= b.size()) byteRate = le32(b, at + 16);
        if (b.compare(at, 4, "data") == 0) {
            if (byteRate == 0) return -1;
            const std::uint64_t available = b.size() - (at + 8);
            // A file cut short counts only the bytes it has. With a byte rate of 176400, 88200
            // bytes of data give 500 ms.
            return static_cast<double>(std::min<std::uint64_t>(size, available)) * 1000.0 / byteRate;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    return -1;
}

}  // namespace

std::shared_ptr<Sound> RecordingAudio::decode(const std::string& name, const std::string& bytes) {
    if (!looksLikeSound(bytes)) throw std::runtime_error("sound \"" + name + "\" is not a WAV, Ogg or MP3 file");
    const double length = wavLengthMs(bytes);
    return std::make_shared<RecordedSound>(name, length < 0 ? kUnknownLengthMs : length);
}

double RecordingAudio::lengthMs(const Sound& sound) {
    const auto* s = dynamic_cast<const RecordedSound*>(&sound);
    return s ? s->lengthMs : kUnknownLengthMs;
}

double RecordingAudio::nowMs() const {
    if (clock_) return clock_->nowMs();
    if (App::exists()) return App::instance().clock().nowMs();
    return 0;
}

int RecordingAudio::play(const Sound& sound, bool loop) {
    // Numbers are not reused, so a channel kept after its playback ended cannot reach a later one.
    const int channel = nextChannel_++;
    voices_[channel] = Voice{lengthMs(sound), nowMs(), loop};
    events.push_back({"play", sound.name(), loop, channel, 1});
    return channel;
}

bool RecordingAudio::active(int channel) {
    const auto it = voices_.find(channel);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    // Looping and paused voices are tested first, as their leftMs must not end them. A sound of
    // length 0 is over at once.
    if (v.loop || v.paused || nowMs() - v.since < v.leftMs) return true;
    voices_.erase(it);
    return false;
}

void RecordingAudio::pause(int channel) {
    if (!active(channel)) return;
    Voice& v = voices_.at(channel);
    if (!v.paused) {
        // Only the time still to play is kept: 1000 ms started at 200 and paused at 500 leaves
        // 700, and resumed at 900 it ends at 1600. A second pause must not subtract again.
        v.leftMs -= nowMs() - v.since;
        v.paused = true;
    }
    events.push_back({"pause", "", false, channel, 1});
}

void RecordingAudio::resume(int channel) {
    if (!active(channel)) return;
    Voice& v = voices_.at(channel);
    if (v.paused) {
        v.since = nowMs();
        v.paused = false;
    }
    events.push_back({"resume", "", false, channel, 1});
}

void RecordingAudio::stop(int channel) {
    if (!active(channel)) return;
    voices_.erase(channel);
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
