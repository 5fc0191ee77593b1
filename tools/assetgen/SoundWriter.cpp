/*
 * Builds short effects and looping tunes from arithmetic alone and stores them as WAV. synth()
 * picks a recipe by name, fills a Mix of fixed length with tones and filtered noise, and returns
 * its samples; the three music recipes go through tune(). Layers are summed without limiting, so
 * the sum may leave the range -1 to 1 until writeWav() clamps it. Noise comes from fixed seeds,
 * which keeps it the same from run to run.
 */
#include "tools/assetgen/SoundWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "tools/assetgen/Rng.h"

namespace {
constexpr double kTau = 6.283185307179586;

struct Mix {
    std::vector<float> s;
    explicit Mix(double seconds) : s(size_t(seconds * SoundWriter::kRate), 0.0f) {}

    // A note with a short attack and an exponential decay; the waveform blends sine and square.
    void tone(double at, double dur, double freq, double amp, double squareness = 0.0, double slide = 0.0) {
        // Seconds become sample positions here. The loop also stops at the end of the buffer, so a
        // layer that runs past it is cut and never enlarges the Mix.
        size_t a = size_t(at * SoundWriter::kRate), n = size_t(dur * SoundWriter::kRate);
        double phase = 0;
        for (size_t i = 0; i < n && a + i < s.size(); ++i) {
            double t = double(i) / SoundWriter::kRate;
            // The pitch moves linearly towards freq * (1 + slide): 70 Hz with a slide of -0.5 ends
            // at 35 Hz. Adding up the phase step by step keeps the wave continuous while the
            // frequency changes.
            double f = freq * (1 + slide * t / dur);
            phase += kTau * f / SoundWriter::kRate;
            // Three factors shape the loudness: a 10 ms linear rise, a decay to about 5% (e to the
            // power -3), and a straight line that brings the end to almost zero so it does not
            // click.
            double env = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / dur) * (1 - double(i) / n);
            double v = std::sin(phase) * (1 - squareness) + (std::sin(phase) > 0 ? 1 : -1) * squareness * 0.5;
            s[a + i] += float(v * amp * env);
        }
    }
    void noise(double at, double dur, double amp, double smooth, uint64_t seed, double decay = 4.0) {
        Rng rng(seed);
        size_t a = size_t(at * SoundWriter::kRate), n = size_t(dur * SoundWriter::kRate);
        double lp = 0;
        for (size_t i = 0; i < n && a + i < s.size(); ++i) {
            double t = double(i) / n;
            // A one-pole low-pass filter: lp moves by the share smooth towards each random value.
            // Near 1 it follows the raw noise and sounds bright; 0.08 leaves a dull rumble.
            lp += (rng.range(-1, 1) - lp) * smooth;
            s[a + i] += float(lp * amp * std::exp(-decay * t) * std::min(1.0, t * 200));
        }
    }
};

// A looped tune: every note ends inside the loop, so the file repeats without a click.
std::vector<float> tune(const int* melody, int count, double beat, int rootMidi, bool drums, double amp) {
    // 32 notes of 0.25 s make an 8 s loop.
    double len = count * beat;
    Mix m(len);
    // Equal temperament around MIDI note 69 = 440 Hz; twelve notes lower, 57, gives 220 Hz.
    auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    for (int i = 0; i < count; ++i) {
        // Melody entries are semitones above the root's upper octave, and a negative entry is a
        // rest, so no note below that octave's root can be written.
        if (melody[i] >= 0) m.tone(i * beat, beat * 0.95, hz(rootMidi + 12 + melody[i]), amp, 0.15);
        // A bass note starts every fourth beat and lasts 3.9 beats, so it ends before the next
        // one. In each group of sixteen the third is a fifth (7 semitones) higher. The count must
        // be a multiple of four for the last one to finish inside the loop.
        if (i % 4 == 0) m.tone(i * beat, beat * 3.9, hz(rootMidi - 12 + (i % 16 == 8 ? 7 : 0)), amp * 0.6, 0.05);
        if (drums) {
            if (i % 2 == 0) m.tone(i * beat, 0.15, 70, amp * 1.2, 0.0, -0.5);
            else m.noise(i * beat, 0.08, amp * 0.4, 0.6, uint64_t(i) + 7);
        }
    }
    return m.s;
}
}  // namespace

std::vector<float> SoundWriter::synth(const std::string& kind) {
    if (kind == "click") {
        Mix m(0.08);
        m.tone(0, 0.06, 1200, 0.5, 0.3);
        return m.s;
    }
    if (kind == "homeBg") {
        static const int mel[] = {0, 2, 4, 7, 9, 7, 4, 2, 0, -1, 4, 2, 7, 4, 2, -1,
                                  9, 7, 9, 12, 9, 7, 4, 2, 4, 2, 0, 2, 0, -1, -1, -1};
        return tune(mel, 32, 0.25, 57, false, 0.25);
    }
    if (kind == "bgmusicnormal") {
        static const int mel[] = {0, 0, 3, 5, 7, 5, 3, 0, 7, 7, 10, 7, 5, 3, 5, -1,
                                  0, 3, 5, 7, 10, 12, 10, 7, 5, 7, 5, 3, 0, -1, 0, -1};
        return tune(mel, 32, 0.2, 52, true, 0.22);
    }
    if (kind == "bgmusicboss") {
        static const int mel[] = {0, 1, 0, 7, 6, 0, 1, 0, 12, 11, 7, 6, 0, -1, 0, -1,
                                  3, 1, 0, 1, 3, 7, 6, 3, 1, 0, 1, 0, -1, 0, -1, 0};
        return tune(mel, 32, 0.16, 45, true, 0.24);
    }
    if (kind == "battlestart") {
        Mix m(1.6);
        // Eight falling thumps 0.07 s apart, the last starting at 0.49 s, lead into the two-note
        // chord at 0.6 s, which ends exactly with the buffer.
        for (int i = 0; i < 8; ++i) m.tone(i * 0.07, 0.12, 80, 0.5, 0.0, -0.4);
        m.tone(0.6, 1.0, 196, 0.35, 0.2);
        m.tone(0.6, 1.0, 294, 0.25, 0.2);
        m.noise(0.6, 0.9, 0.25, 0.15, 3, 3);
        return m.s;
    }
    if (kind == "gethit") {
        Mix m(0.25);
        m.noise(0, 0.2, 0.7, 0.5, 11, 6);
        m.tone(0, 0.15, 160, 0.4, 0.0, -0.6);
        return m.s;
    }
    if (kind == "bossdie") {
        Mix m(1.4);
        m.tone(0, 1.3, 330, 0.45, 0.4, -0.7);
        m.noise(0, 0.6, 0.3, 0.2, 13, 3);
        return m.s;
    }
    if (kind == "buildgethit") {
        Mix m(0.4);
        m.tone(0, 0.35, 60, 0.7, 0.0, -0.5);
        m.noise(0, 0.3, 0.5, 0.08, 17, 5);
        return m.s;
    }
    if (kind == "heroattack") {
        Mix m(0.3);
        m.noise(0, 0.28, 0.6, 0.9, 19, 2);
        m.tone(0.02, 0.2, 900, 0.12, 0.0, -0.6);
        return m.s;
    }
    if (kind == "e002") {
        Mix m(1.2);
        m.noise(0, 1.1, 0.4, 0.12, 23, 1.5);
        // This generator only scatters the start times; each crackle gets its own noise seed, 100
        // to 113, so they do not sound alike.
        Rng r(29);
        for (int i = 0; i < 14; ++i) m.noise(r.range(0, 1.0), 0.03, 0.5, 0.7, 100 + uint64_t(i), 8);
        return m.s;
    }
    if (kind == "e004") {
        Mix m(1.5);
        for (int k = 0; k < 6; ++k) m.noise(k * 0.2, 0.6, 0.7, 0.05 + 0.02 * k, 31 + uint64_t(k), 2);
        return m.s;
    }
    if (kind == "win") {
        Mix m(1.6);
        const double f[] = {523.25, 659.25, 783.99, 1046.5};
        for (int i = 0; i < 4; ++i) m.tone(i * 0.15, 0.5, f[i], 0.3, 0.3);
        m.tone(0.6, 0.9, 1046.5, 0.25, 0.3);
        m.tone(0.6, 0.9, 783.99, 0.2, 0.3);
        return m.s;
    }
    // Names are compared exactly, including case, and an unknown one is an error, not silence.
    throw std::runtime_error("no sound recipe named " + kind);
}

void SoundWriter::writeWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    // Writing byte by byte, lowest first, gives the little-endian order WAV demands on any host.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.put(char((v >> (8 * i)) & 255)); };
    auto u16 = [&](uint16_t v) { f.put(char(v & 255)); f.put(char(v >> 8)); };
    uint32_t data = uint32_t(samples.size() * 2);
    // The RIFF size counts everything after its own first eight bytes: the remaining 36 header
    // bytes plus two bytes per sample.
    f.write("RIFF", 4); u32(36 + data); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
    f.write("data", 4); u32(data);
    for (float v : samples) {
        // Clamping must come before the conversion, as a larger value would not fit in 16 bits.
        // Full scale maps to 32000, a little under the limit of 32767.
        double c = std::max(-1.0, std::min(1.0, double(v)));
        u16(uint16_t(int16_t(std::lround(c * 32000))));
    }
    if (!f) throw std::runtime_error("cannot write sound " + path.string());
}
