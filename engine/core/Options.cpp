#include "engine/core/Options.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

long toLong(const std::string& text, const std::string& what) {
    if (text.empty()) throw std::invalid_argument(what + ": missing number");
    std::size_t pos = 0;
    long v = 0;
    try {
        v = std::stol(text, &pos);
    } catch (const std::exception&) {
        throw std::invalid_argument(what + ": not a number: " + text);
    }
    if (pos != text.size() || v < 0) throw std::invalid_argument(what + ": not a whole number >= 0: " + text);
    return v;
}

bool validKey(const std::string& k) {
    static const char* named[] = {"Enter", "Left", "Right", "Up", "Down", "Back"};
    for (auto* n : named)
        if (k == n) return true;
    return k.size() == 1 && k[0] >= 'A' && k[0] <= 'Z';
}

}  // namespace

std::string usage() {
    return "usage: sanguo-gates [options]\n"
           "  --headless                software rendering into memory, no window, no audio device\n"
           "  --fixed-step              dt = 1/60 s and a simulated wall clock advanced each frame\n"
           "  --frames N                quit after N frames\n"
           "  --keys FILE               scripted input: \"FRAME down KEY\" or \"FRAME up KEY\" a line\n"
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
            o.frames = toLong(value(), "--frames");
        } else if (a == "--keys") {
            o.keysFile = value();
        } else if (a == "--screenshot") {
            const std::string& v = value();
            const auto colon = v.find(':');
            if (colon == std::string::npos || colon + 1 >= v.size())
                throw std::invalid_argument("--screenshot wants FRAME:PATH, got " + v);
            o.screenshots.push_back({toLong(v.substr(0, colon), "--screenshot"), v.substr(colon + 1)});
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--seed") {
            const std::string& v = value();
            try {
                std::size_t pos = 0;
                o.seed = std::stoull(v, &pos);
                if (pos != v.size()) throw std::invalid_argument(v);
            } catch (const std::exception&) {
                throw std::invalid_argument("--seed: not a number: " + v);
            }
            o.seedGiven = true;
        } else {
            throw std::invalid_argument("unknown option: " + a);
        }
    }
    return o;
}

std::vector<ScriptedKey> parseKeyScript(std::istream& in, const std::string& sourceName) {
    std::vector<ScriptedKey> out;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string frame, dir, key, extra;
        if (!(ls >> frame)) continue;
        const std::string where = sourceName + ":" + std::to_string(lineNo);
        if (!(ls >> dir >> key) || (ls >> extra))
            throw std::invalid_argument(where + ": expected \"FRAME down KEY\" or \"FRAME up KEY\"");
        ScriptedKey k;
        k.frame = toLong(frame, where);
        if (dir == "down")
            k.down = true;
        else if (dir == "up")
            k.down = false;
        else
            throw std::invalid_argument(where + ": expected down or up, got " + dir);
        if (!validKey(key)) throw std::invalid_argument(where + ": unknown key " + key);
        k.key = key;
        out.push_back(k);
    }
    return out;
}

std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/sanguo-gates";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/sanguo-gates";
    return "sanguo-gates-data";
}

}  // namespace engine
