/*
 * Filters platform key events into signals, so a held key gives one press and one release.
 */
#include "engine/core/Keyboard.h"

namespace engine {

void Keyboard::keyDown(const std::string& key) {
    if (!held_.insert(key).second) return;
    down.emit(key);
}

void Keyboard::keyUp(const std::string& key) {
    if (held_.erase(key) == 0) return;
    up.emit(key);
}

bool Keyboard::backPressed() {
    // A held Back emits nothing more, but counts as consumed while something listens.
    if (backHeld_) return back.hasListeners();
    backHeld_ = true;
    return emitBack();
}

void Keyboard::backReleased() { backHeld_ = false; }

bool Keyboard::emitBack() {
    if (!back.hasListeners()) return false;
    back.emit();
    return true;
}

void Keyboard::releaseAll() {
    // keyUp erases from held_, so the loop walks a copy.
    auto keys = held_;
    for (auto& k : keys) keyUp(k);
    backHeld_ = false;
}

}  // namespace engine
