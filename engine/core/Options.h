#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ScreenshotRequest {
    long frame = 0;
    std::string path;
};

// What a scripted line does: a key, or the pointer moving, going down or up.
enum class PointerInput { None, Move, Press, Release };

struct ScriptedKey {
    long frame = 0;
    bool down = true;
    std::string key;  // Enter Left Right Up Down Back or a letter
    // A pointer line: x, y in the pixels of the default 1280x720 window.
    PointerInput pointer = PointerInput::None;
    double x = 0, y = 0;
};

// The game binary's command line.
struct Options {
    bool headless = false;
    bool fixedStep = false;
    bool fullscreen = false;
    bool help = false;
    long frames = -1;  // quit after this many frames; -1 runs until quit
    std::string keysFile;
    std::string recordFile;  // --record
    std::string verifyFile;  // --verify
    std::vector<ScreenshotRequest> screenshots;
    std::string dataDir;  // empty: the XDG data home
    bool seedGiven = false;
    std::uint64_t seed = 1;
};

// Throws std::invalid_argument with a message naming the bad option.
Options parseOptions(const std::vector<std::string>& args);
std::string usage();

// A whole number >= 0 written in full; throws std::invalid_argument starting with `what`.
long parseWholeNumber(const std::string& text, const std::string& what);
// The same for a 64-bit seed.
std::uint64_t parseSeed(const std::string& text, const std::string& what);

// $XDG_DATA_HOME/sanguo-gates, else ~/.local/share/sanguo-gates.
std::string defaultDataDir();

}  // namespace engine
