#pragma once

#include <set>
#include <string>

#include "engine/core/Signal.h"

namespace engine {

// Keys by name ("Enter", "Left", "Right", "Up", "Down", letters "A".."Z").
// One key-down per press until its release. Back is separate: it is consumed
// only while something listens to it.
class Keyboard {
public:
    // A platform key went down / up. Repeats of a held key are ignored.
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);
    // The device Back key. Returns whether a listener consumed it.
    bool backPressed();
    void backReleased();
    // Emits Back from code; returns whether a listener consumed it.
    bool emitBack();

    bool isDown(const std::string& key) const { return held_.count(key) != 0; }
    void releaseAll();

    Signal<const std::string&> down;
    Signal<const std::string&> up;
    Signal<> back;

private:
    std::set<std::string> held_;
    bool backHeld_ = false;
};

}  // namespace engine
