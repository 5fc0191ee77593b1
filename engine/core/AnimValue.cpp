#include "engine/core/AnimValue.h"

#include <cmath>
#include <numbers>

namespace engine {

void AnimValue::assign(double value) {
    const double old = value_;
    value_ = value;
    if (old != value && !(std::isnan(old) && std::isnan(value))) changed.emit(value, old);
}

void AnimValue::set(double value) {
    mode_ = Mode::None;
    assign(value);
}

void AnimValue::animateTo(double target, double seconds, Ease ease) {
    if (seconds <= 0) {
        set(target);
        return;
    }
    mode_ = Mode::Tween;
    from_ = value_;
    to_ = target;
    duration_ = seconds;
    elapsed_ = 0;
    ease_ = ease ? ease : ease::linear;
}

void AnimValue::animateBy(double delta, double seconds, Ease ease) { animateTo(value_ + delta, seconds, ease); }

void AnimValue::oscillate(double a, double b, double periodSeconds) {
    mode_ = Mode::Sine;
    from_ = a;
    to_ = b;
    duration_ = periodSeconds > 0 ? periodSeconds : 1;
    elapsed_ = 0;
    assign(a);
}

void AnimValue::update(double dt) {
    if (mode_ == Mode::None) return;
    elapsed_ += dt;
    if (mode_ == Mode::Tween) {
        if (elapsed_ + 1e-9 >= duration_) {  // fixed steps do not sum exactly
            mode_ = Mode::None;
            assign(to_);
        } else {
            assign(from_ + (to_ - from_) * ease_(elapsed_ / duration_));
        }
        return;
    }
    const double phase = std::fmod(elapsed_, duration_) / duration_;
    assign(from_ + (to_ - from_) * (1 - std::cos(2 * std::numbers::pi * phase)) / 2);
}

}  // namespace engine
