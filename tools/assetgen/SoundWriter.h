#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Synthesises the placeholder sounds and music and writes them as 16-bit mono PCM WAV.
class SoundWriter {
public:
    static constexpr int kRate = 22050;

    // Known names: "click", "homeBg", "bgmusicnormal", "bgmusicboss", "battlestart", "gethit",
    // "bossdie", "buildgethit", "heroattack", "e002", "e004", "win".
    static std::vector<float> synth(const std::string& kind);
    static void writeWav(const std::filesystem::path& path, const std::vector<float>& samples);
};
