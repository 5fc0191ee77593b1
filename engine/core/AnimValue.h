#pragma once

#include "engine/core/Ease.h"
#include "engine/core/Signal.h"

namespace engine {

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
    void stop() { mode_ = Mode::None; }
    bool animating() const { return mode_ != Mode::None; }

    void update(double dt);

    // (new value, old value), on every change.
    Signal<double, double> changed;

private:
    enum class Mode { None, Tween, Sine };
    void assign(double value);

    double value_;
    Mode mode_ = Mode::None;
    double from_ = 0, to_ = 0, duration_ = 0, elapsed_ = 0;
    Ease ease_ = ease::linear;
};

}  // namespace engine
