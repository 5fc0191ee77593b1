/*
 * Holds the animation side of a value: step() works out the next number, and assign() stores it,
 * then tells the sprite, then the listeners. Setting a value drops its animation first.
 */
#include "engine/core/AnimValue.h"

#include <cmath>
#include <numbers>

namespace engine {

void AnimValue::assign(double value) {
    const double old = value_;
    value_ = value;
    // NaN never equals itself, so without this test NaN over NaN would emit a change each time.
    const bool moved = old != value && !(std::isnan(old) && std::isnan(value));
    if (sprite_) placementAssigned(*sprite_, moved);
    if (moved) changed.emit(value, old);
}

void AnimValue::set(double value) {
    anim_.reset();
    assign(value);
}

void AnimValue::animateTo(double target, double seconds, Ease ease) {
    if (seconds <= 0) {
        set(target);
        return;
    }
    anim_ = std::make_unique<Anim>(Anim{false, value_, target, seconds, 0, ease ? ease : ease::linear});
}

void AnimValue::animateBy(double delta, double seconds, Ease ease) { animateTo(value_ + delta, seconds, ease); }

void AnimValue::oscillate(double a, double b, double periodSeconds) {
    anim_ = std::make_unique<Anim>(Anim{true, a, b, periodSeconds > 0 ? periodSeconds : 1, 0, ease::linear});
    assign(a);
}

void AnimValue::step(double dt) {
    Anim& a = *anim_;
    a.elapsed += dt;
    if (!a.sine) {
        if (a.elapsed + 1e-9 >= a.duration) {  // fixed steps do not sum exactly
            // Copied out because the reset frees what a refers to. Resetting before assign() lets
            // a listener start a new animation that is not wiped afterwards.
            const double to = a.to;
            anim_.reset();
            assign(to);
        } else {
            assign(a.from + (a.to - a.from) * a.ease(a.elapsed / a.duration));
        }
        return;
    }
    const double phase = std::fmod(a.elapsed, a.duration) / a.duration;
    // From 0 to 10 over 4 s this gives 5 at 1 s, 10 at 2 s and 0 again at 4 s.
    assign(a.from + (a.to - a.from) * (1 - std::cos(2 * std::numbers::pi * phase)) / 2);
}

}  // namespace engine
