#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace engine {

struct ScreenshotRequest {
    long frame = 0;
    std::string path;
};

struct ScriptedKey {
    long frame = 0;
    bool down = true;
    std::string key;  // Enter Left Right Up Down Back or a letter
};

// The game binary's command line.
struct Options {
    bool headless = false;
    bool fixedStep = false;
    bool fullscreen = false;
    bool help = false;
    long frames = -1;  // quit after this many frames; -1 runs until quit
    std::string keysFile;
    std::vector<ScreenshotRequest> screenshots;
    std::string dataDir;  // empty: the XDG data home
    bool seedGiven = false;
    std::uint64_t seed = 1;
};

// Throws std::invalid_argument with a message naming the bad option.
Options parseOptions(const std::vector<std::string>& args);
std::string usage();

// "FRAME down KEY" / "FRAME up KEY" a line; blank lines and # comments skipped.
// Throws std::invalid_argument naming the source and line.
std::vector<ScriptedKey> parseKeyScript(std::istream& in, const std::string& sourceName);

// $XDG_DATA_HOME/sanguo-gates, else ~/.local/share/sanguo-gates.
std::string defaultDataDir();

}  // namespace engine
