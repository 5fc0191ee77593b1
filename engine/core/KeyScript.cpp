/*
 * Turns a text script or a list of keys into one list of lines and plays it out tick by tick.
 * Offsets count from the start of a segment, and a wait line begins a new one. deliver() walks the
 * list with next_ and stops at the first line not yet due, or at a wait whose screen screenShown()
 * has not recorded.
 */
#include "engine/core/KeyScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// The key's name as the keyboard knows it, or "" when there is none.
std::string keyName(const std::string& k) {
    // These names must match in exact case, so "enter" is unknown; only single letters are folded
    // to upper case.
    static const char* named[] = {"Enter", "Left", "Right", "Up", "Down", "Back"};
    for (auto* n : named)
        if (k == n) return k;
    if (k.size() == 1 && k[0] >= 'A' && k[0] <= 'Z') return k;
    if (k.size() == 1 && k[0] >= 'a' && k[0] <= 'z') return std::string(1, static_cast<char>(k[0] - 'a' + 'A'));
    return "";
}

// None tells parse() that the word is no pointer action and must be down or up.
PointerInput pointerInput(const std::string& word) {
    if (word == "move") return PointerInput::Move;
    if (word == "press") return PointerInput::Press;
    if (word == "release") return PointerInput::Release;
    return PointerInput::None;
}

// A window coordinate: a finite number written in full.
double coordinate(const std::string& text, const std::string& where) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stod stops at the first character it cannot use: "12px" leaves used at 2 of 4 and is
    // refused. It also accepts "inf" and "nan", which isfinite turns away.
    if (used == 0 || used != text.size() || !std::isfinite(v))
        throw std::invalid_argument(where + ": not a coordinate: " + text);
    return v;
}

}  // namespace

KeyScript KeyScript::parse(std::istream& in, const std::string& sourceName) {
    KeyScript script;
    std::string line;
    int lineNo = 0;
    long previous = 0;  // offset of the line before, in its segment
    std::size_t segmentStart = 0;
    // Lines between two waits go in frame order, as a script of absolute frames always did.
    auto closeSegment = [&] {
        // The sort starts at segmentStart, so waits and earlier segments stay put, and it is
        // stable, so lines for the same frame keep their written order.
        std::stable_sort(script.lines_.begin() + static_cast<long>(segmentStart), script.lines_.end(),
                         [](const Line& a, const Line& b) { return a.offset < b.offset; });
    };
    while (std::getline(in, line)) {
        ++lineNo;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string first, dir, key, extra;
        if (!(ls >> first)) continue;
        const std::string where = sourceName + ":" + std::to_string(lineNo);
        Line l;
        l.where = where;
        if (first == "wait") {
            if (!(ls >> l.screen) || (ls >> extra)) throw std::invalid_argument(where + ": expected \"wait SCREEN\"");
            l.wait = true;
            l.where += ": wait " + l.screen;
            // Sorted before the wait is added; with its offset of 0 the wait would otherwise move
            // ahead of the keys it follows.
            closeSegment();
            script.lines_.push_back(l);
            segmentStart = script.lines_.size();
            previous = 0;
            continue;
        }
        const char* expected = ": expected \"FRAME down KEY\", \"+N up KEY\", \"FRAME press X Y\" or \"wait SCREEN\"";
        if (!(ls >> dir >> key)) throw std::invalid_argument(where + expected);
        const bool relative = first[0] == '+';
        const long n = parseWholeNumber(relative ? first.substr(1) : first, where);
        // +N counts from the line written before, not the one sorted before: after "100 down A"
        // and "20 down B", "+5 up B" lands on 25. Right after a wait it counts from the wait.
        l.offset = relative ? previous + n : n;
        if (const PointerInput p = pointerInput(dir); p != PointerInput::None) {
            std::string y;
            if (!(ls >> y) || (ls >> extra)) throw std::invalid_argument(where + ": expected \"FRAME " + dir + " X Y\"");
            l.key.pointer = p;
            l.key.x = coordinate(key, where);
            l.key.y = coordinate(y, where);
            previous = l.offset;
            script.lines_.push_back(l);
            continue;
        }
        if (ls >> extra) throw std::invalid_argument(where + expected);
        if (dir == "down")
            l.key.down = true;
        else if (dir == "up")
            l.key.down = false;
        else
            throw std::invalid_argument(where + ": expected down or up, got " + dir);
        l.key.key = keyName(key);
        if (l.key.key.empty()) throw std::invalid_argument(where + ": unknown key " + key);
        previous = l.offset;
        script.lines_.push_back(l);
    }
    closeSegment();
    return script;
}

KeyScript KeyScript::load(const std::string& path) {
    std::error_code ec;
    // Some platforms open a directory as a stream without an error, and it would then read as an
    // empty script.
    if (std::filesystem::is_directory(path, ec)) throw std::invalid_argument("key script " + path + " is a directory");
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read the key script " + path);
    return parse(in, path);
}

KeyScript KeyScript::fromKeys(std::vector<ScriptedKey> keys) {
    // deliver() stops at the first key that is not due, so an early key behind a later one would
    // be held back.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    KeyScript script;
    for (const ScriptedKey& k : keys) {
        Line l;
        l.offset = k.frame;
        l.key = k;
        script.lines_.push_back(l);
    }
    return script;
}

void KeyScript::deliver(long tick, const std::function<void(const ScriptedKey&)>& fire) {
    while (next_ < lines_.size()) {
        const Line& l = lines_[next_];
        if (l.wait) {
            // Searching from shownSeen_ lets one showing end at most one wait; two waits for the
            // same screen need it shown twice.
            const auto it = std::find_if(shown_.begin() + static_cast<long>(shownSeen_), shown_.end(),
                                         [&](const auto& s) { return s.second == l.screen; });
            if (it == shown_.end()) return;
            // Counting starts at the tick the screen was shown, not the tick the wait was passed:
            // shown at 120, a line with offset 5 is due at 125.
            base_ = it->first;
            shownSeen_ = static_cast<std::size_t>(it - shown_.begin()) + 1;
            keyAfterWait_ = false;
            ++next_;
            continue;
        }
        if (base_ + l.offset > tick) return;
        ScriptedKey k = l.key;
        // The key carries the frame it was due at, even when this tick is later and several lines
        // fire in one call.
        k.frame = base_ + l.offset;
        ++next_;
        // Screens shown before the first key after a wait end no later wait;
        // one that a key brings up does, even with more keys before the wait.
        if (!keyAfterWait_) shownSeen_ = shown_.size();
        keyAfterWait_ = true;
        // Called last, with next_ and shownSeen_ already moved on, so a screen that the key brings
        // up during the call is recorded past shownSeen_ and can end the next wait.
        fire(k);
    }
}

void KeyScript::screenShown(const std::string& name, long tick) {
    // Once every line is delivered no wait can need a screen, so the list stops growing.
    if (next_ < lines_.size()) shown_.emplace_back(tick, name);
}

std::optional<std::string> KeyScript::pendingWait() const {
    // Empty also when the next line is a key that is not yet due.
    if (next_ < lines_.size() && lines_[next_].wait) return lines_[next_].where;
    return std::nullopt;
}

}  // namespace engine
