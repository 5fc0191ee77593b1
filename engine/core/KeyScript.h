#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Options.h"

namespace engine {

// Scripted input of a run, one line each:
//   FRAME down KEY / FRAME up KEY   at that frame
//   +N down KEY / +N up KEY         N frames after the line before
//   FRAME move X Y / press X Y / release X Y   the pointer, X Y in the pixels
//                                   of the default 1280x720 window (also +N)
//   wait SCREEN                     until that screen is shown; later lines count from there
// KEY: Enter Left Right Up Down Back or a letter (either case). # starts a comment.
class KeyScript {
public:
    KeyScript() = default;
    // Throws std::invalid_argument naming the source and line.
    static KeyScript parse(std::istream& in, const std::string& sourceName);
    // Reads a script file; a missing file or a directory is an error too.
    static KeyScript load(const std::string& path);
    // Keys at absolute frames, in frame order.
    static KeyScript fromKeys(std::vector<ScriptedKey> keys);

    // Fires the keys due at this turn of the loop, in order; a wait whose
    // screen has been shown lets the following lines go.
    void deliver(long tick, const std::function<void(const ScriptedKey&)>& fire);
    // A screen was shown at this turn.
    void screenShown(const std::string& name, long tick);
    // "keys.txt:4: wait HomeScene" while a wait holds the script.
    std::optional<std::string> pendingWait() const;
    bool empty() const { return lines_.empty(); }

private:
    struct Line {
        bool wait = false;
        long offset = 0;  // frames after the segment's start (the run's start or the wait before)
        ScriptedKey key;
        std::string screen;
        std::string where;
    };
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    long base_ = 0;
    std::vector<std::pair<long, std::string>> shown_;
    std::size_t shownSeen_ = 0;  // screens before this one cannot end the next wait
    bool keyAfterWait_ = false;
};

}  // namespace engine
