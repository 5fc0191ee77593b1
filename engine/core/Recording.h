#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/KeyScript.h"

namespace engine {

// A recorded run (--record, --verify): its seed, its key events at the
// frames they happened and, every kDigestFrames frames, the run's digest:
//   seed 7
//   130 down Enter
//   300 digest screen=StartScene save=...
//   1500 end
class Recording {
public:
    static constexpr long kDigestFrames = 300;

    // Throws std::invalid_argument naming the file and line.
    static Recording load(const std::string& path);

    static std::string seedLine(std::uint64_t seed);
    static std::string keyLine(long frame, bool down, const std::string& key);
    // x, y in the pixels of the default 1280x720 window.
    static std::string pointerLine(long frame, PointerInput input, double x, double y);
    static std::string digestLine(long frame, const std::string& digest);
    static std::string endLine(long frame);

    std::optional<std::uint64_t> seed;
    KeyScript keys;
    std::map<long, std::string> digests;  // by frame
    long endFrame = 0;                    // the run's length: its end line, else just past the last line
};

}  // namespace engine
