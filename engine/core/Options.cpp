/*
 * Turns the command line into an Options value and throws std::invalid_argument on bad input.
 * Arguments are read left to right; rules that involve several options are checked after the loop,
 * so the order in which options are given doesn't affect them. The strict number parsers also
 * serve key scripts and recordings.
 */
#include "engine/core/Options.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// stol and stoull would take "-3" (stoull wrapping it to 2^64-3), " 3" and "+3": digits only.
const std::string& digitsOnly(const std::string& text, const std::string& what) {
    if (text.empty()) throw std::invalid_argument(what + ": missing number");
    for (char c : text)
        if (c < '0' || c > '9') throw std::invalid_argument(what + ": not a whole number >= 0: " + text);
    // Hands back the caller's own string, so the check can sit inside the conversion call.
    return text;
}

}  // namespace

long parseWholeNumber(const std::string& text, const std::string& what) {
    try {
        // Once the text is known to be digits, size is the one thing that can still fail. That
        // error is rethrown as invalid_argument, so callers have a single type to catch.
        return std::stol(digitsOnly(text, what));
    } catch (const std::out_of_range&) {
        throw std::invalid_argument(what + ": too large: " + text);
    }
}

std::uint64_t parseSeed(const std::string& text, const std::string& what) {
    try {
        // 18446744073709551615, which is 2^64-1, still passes; one more is out of range.
        return std::stoull(digitsOnly(text, what));
    } catch (const std::out_of_range&) {
        throw std::invalid_argument(what + ": not a whole number >= 0 below 2^64: " + text);
    }
}

std::string usage() {
    return "usage: sanguo-gates [options]\n"
           "  --headless                software rendering into memory, no window, no audio device\n"
           "  --fixed-step              dt = 1/60 s and a simulated wall clock advanced each frame\n"
           "  --frames N                quit after N frames\n"
           "  --keys FILE               scripted input, a line each: \"FRAME down KEY\", \"FRAME up KEY\",\n"
           "                            \"+N down KEY\" (N frames after the line before) or \"wait SCREEN\"\n"
           "                            (later lines count from when SCREEN is shown)\n"
           "  --record FILE             write the run's keys and, every 300 frames, a digest of its state\n"
           "  --verify FILE             replay a recording; exit 1 at the first digest that differs\n"
           "  --screenshot FRAME:PATH   write a PNG of that frame (repeatable)\n"
           "  --data-dir DIR            where the save and logs live\n"
           "  --seed N                  random seed\n"
           "  --fullscreen              fill the screen\n"
           "  --help                    this text\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i onto it, so the loop doesn't read it again as an
        // option. The argument is taken as it stands, even when it starts with "--".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            o.frames = parseWholeNumber(value(), "--frames");
            // parseWholeNumber accepts 0, so a run of no frames is refused here. No limit is
            // expressed by the default of -1, which cannot be typed because the parser takes
            // digits only.
            if (o.frames == 0) throw std::invalid_argument("--frames: at least 1");
        } else if (a == "--keys") {
            o.keysFile = value();
        } else if (a == "--screenshot") {
            const std::string& v = value();
            // Splits at the first colon, so the path may hold more of them: "30:out:a.png" gives
            // frame 30 and path "out:a.png". An empty path is refused below, and an empty frame
            // fails in parseWholeNumber.
            const auto colon = v.find(':');
            if (colon == std::string::npos || colon + 1 >= v.size())
                throw std::invalid_argument("--screenshot wants FRAME:PATH, got " + v);
            o.screenshots.push_back({parseWholeNumber(v.substr(0, colon), "--screenshot"), v.substr(colon + 1)});
        } else if (a == "--data-dir") {
            o.dataDir = value();
            if (o.dataDir.empty()) throw std::invalid_argument("--data-dir: empty (leave the option out for the usual folder)");
        } else if (a == "--seed") {
            o.seed = parseSeed(value(), "--seed");
            // Tells an explicit "--seed 1" from the default seed, which is also 1.
            o.seedGiven = true;
        } else if (a == "--record") {
            o.recordFile = value();
        } else if (a == "--verify") {
            o.verifyFile = value();
        } else {
            throw std::invalid_argument("unknown option: " + a);
        }
    }
    // Frames count from 0: with "--frames 10" the last one is 9, so a screenshot of frame 10 would
    // never be taken. Without a limit, frames is negative and the check is skipped.
    for (const ScreenshotRequest& shot : o.screenshots)
        if (o.frames >= 0 && shot.frame >= o.frames)
            throw std::invalid_argument("--screenshot " + std::to_string(shot.frame) + ":" + shot.path +
                                        ": the run ends after frame " + std::to_string(o.frames - 1));
    if (!o.recordFile.empty() && !o.verifyFile.empty())
        throw std::invalid_argument("--record and --verify: one at a time");
    if (!o.verifyFile.empty() && !o.keysFile.empty())
        throw std::invalid_argument("--verify replays the recording's keys: leave out --keys");
    // At most one of the two files is set by now, so testing recordFile is enough to name the
    // right option in the message.
    if ((!o.recordFile.empty() || !o.verifyFile.empty()) && !o.fixedStep)
        throw std::invalid_argument(std::string(o.recordFile.empty() ? "--verify" : "--record") +
                                    " needs --fixed-step: a run on the real clock cannot be replayed");
    return o;
}

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset, here and for HOME. With neither, the
    // folder is relative to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/sanguo-gates";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/sanguo-gates";
    return "sanguo-gates-data";
}

}  // namespace engine
