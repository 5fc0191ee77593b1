/*
 * Reads a recorded run back from text and formats the lines such a file is made of. load() takes
 * seed, digest and end lines itself and gathers the rest into one text, which KeyScript::parse()
 * reads at the end. The line builders must keep to the word order load() expects: frame first,
 * then the kind, except for the seed line.
 */
#include "engine/core/Recording.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

Recording Recording::load(const std::string& path) {
    std::error_code ec;
    // Opening a directory as a stream can succeed on Linux and would then read as an empty
    // recording. An error in this check is left to the open below.
    if (std::filesystem::is_directory(path, ec)) throw std::invalid_argument("recording " + path + " is a directory");
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read the recording " + path);
    Recording r;
    std::optional<long> end;
    // Key lines are a key script; the others leave blank lines so its errors keep their line numbers.
    std::string keyText, line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string first, second;
        ls >> first >> second;
        const std::string where = path + ":" + std::to_string(lineNo);
        if (first == "seed") {
            r.seed = parseSeed(second, where);
            keyText += '\n';
        } else if (second == "digest") {
            const long frame = parseWholeNumber(first, where);
            std::string rest;
            // Takes the rest of the line with its spaces, so a digest may hold several name=value
            // parts but no line break.
            std::getline(ls >> std::ws, rest);
            if (!r.digests.emplace(frame, rest).second)
                throw std::invalid_argument(where + ": a second digest of frame " + first);
            r.endFrame = std::max(r.endFrame, frame);
            keyText += '\n';
        } else if (second == "end") {
            if (end) throw std::invalid_argument(where + ": a second end");
            end = parseWholeNumber(first, where);
            keyText += '\n';
        } else {
            if (!first.empty() && first[0] != '#' && first[0] != '+' && first != "wait") {
                // A key at frame 130 needs a run of at least 131 frames, while a digest at frame
                // 300 needs only 300.
                r.endFrame = std::max(r.endFrame, parseWholeNumber(first, where) + 1);
            } else if (first == "wait" || (!first.empty() && first[0] == '+')) {
                throw std::invalid_argument(where + ": a recording has key events at frames only");
            }
            keyText += line + '\n';
        }
    }
    // Compared only after all lines are read, so the end line may stand anywhere. With a last key
    // at 1499, an end of 1500 passes and 1499 is refused.
    if (end) {
        if (*end < r.endFrame) throw std::invalid_argument(path + ": the end at frame " + std::to_string(*end) +
                                                           " comes before the last line");
        r.endFrame = *end;
    }
    std::istringstream keys(keyText);
    r.keys = KeyScript::parse(keys, path);
    return r;
}

std::string Recording::endLine(long frame) { return std::to_string(frame) + " end"; }

std::string Recording::seedLine(std::uint64_t seed) { return "seed " + std::to_string(seed); }

std::string Recording::keyLine(long frame, bool down, const std::string& key) {
    return std::to_string(frame) + (down ? " down " : " up ") + key;
}

std::string Recording::pointerLine(long frame, PointerInput input, double x, double y) {
    const char* word = input == PointerInput::Move ? " move " : input == PointerInput::Press ? " press " : " release ";
    std::ostringstream out;
    // Six figures: a hundredth of a pixel, past the float noise of the letterbox.
    out.precision(6);
    // An x of 1234.567 is written as 1234.57.
    out << frame << word << x << ' ' << y;
    return out.str();
}

std::string Recording::digestLine(long frame, const std::string& digest) {
    return std::to_string(frame) + " digest " + digest;
}

}  // namespace engine
