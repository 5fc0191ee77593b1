#pragma once

#include <memory>

#include "engine/core/Ease.h"
#include "engine/core/Signal.h"

namespace engine {

class Sprite;
// Told by a value of the sprite's placement on every assignment.
void placementAssigned(Sprite& sprite, bool changed);

// A number that can be set, watched and animated over seconds. Its owner
// advances it with update(dt). Setting it directly stops any animation.
class AnimValue {
public:
    explicit AnimValue(double value = 0) : value_(value) {}
    AnimValue(const AnimValue&) = delete;
    AnimValue& operator=(const AnimValue&) = delete;

    double get() const { return value_; }
    void set(double value);
    AnimValue& operator=(double value) {
        set(value);
        return *this;
    }

    void animateTo(double target, double seconds, Ease ease = ease::linear);
    void animateBy(double delta, double seconds, Ease ease = ease::linear);
    // Swings between a and b: a at 0, b at half the period, a again at the period.
    void oscillate(double a, double b, double periodSeconds);
    void stop() { anim_.reset(); }
    bool animating() const { return anim_ != nullptr; }

    void update(double dt) {
        if (anim_) step(dt);
    }

    // (new value, old value), on every change.
    Signal<double, double> changed;

    // The sprite whose placement this value is part of (it must outlive the
    // value), told of every assignment.
    void placeOf(Sprite* sprite) { sprite_ = sprite; }

private:
    // Kept apart and made only while animating: a sprite holds eight values
    // and drawing reads just the numbers.
    struct Anim {
        bool sine = false;
        double from = 0, to = 0, duration = 0, elapsed = 0;
        Ease ease = ease::linear;
    };
    void assign(double value);
    void step(double dt);

    double value_;
    std::unique_ptr<Anim> anim_;
    Sprite* sprite_ = nullptr;
};

}  // namespace engine
