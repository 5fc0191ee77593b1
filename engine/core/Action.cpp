/*
 * Advances scripted steps by a frame's seconds and tells the caller how much of that time each one
 * used. A negative result means still running. Zero or more means finished, and Sequence and
 * Repeat pass the unused rest of the frame on, so chained steps lose no time where they meet.
 * Timed steps keep their clock and start values between calls and drop them on finishing, so the
 * same object can run again. SpriteTween holds the clock for the sprite tweens, whose begin and
 * apply only do arithmetic.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

namespace engine {
namespace {
// Fixed steps of 1/60 s do not add up exactly in binary; a timeline that
// ends on a frame boundary should end on that frame.
constexpr double kSlack = 1e-9;
}  // namespace
}  // namespace engine

namespace engine {

// Parallel runs its members through here, while Sequence and Repeat call update() directly and let
// an exception pass up. The 0 returned after a throw reads as finished at once.
double Action::run(Action& action, double dt, Entity& actor) {
    try {
        return action.update(dt, actor);
    } catch (const std::exception& e) {
        logError("an action on \"" + actor.name + "\" ends: " + e.what());
    } catch (...) {
        logError("an action on \"" + actor.name + "\" ends: unknown error");
    }
    return 0;
}

double Delay::update(double dt, Entity&) {
    elapsed_ += dt;
    if (elapsed_ + kSlack < duration_) return -1;
    // Only the time up to the deadline is used: with 0.05 s left and a dt of 0.08, this gives
    // 0.05.
    const double used = dt - (elapsed_ - duration_);
    elapsed_ = 0;
    return std::max(0.0, used);
}

double CallFunction::update(double, Entity&) {
    if (fn_) fn_();
    return 0;
}

Target::Target(Entity& entity) : entity_(&entity), life_(entity.scope().token()), bound_(true) {}

// Takes the component's own token, so the target is gone with the component even if its entity
// lives on.
Target::Target(Component& component)
    : entity_(component.owner()), life_(component.scope().token()), bound_(true) {}

Entity* Target::entity(Entity& actor) const {
    if (!bound_) return &actor;
    return life_.expired() ? nullptr : entity_;
}

Sprite* Target::sprite(Entity& actor) const {
    Entity* e = entity(actor);
    return e ? e->sprite() : nullptr;
}

double AnimateTo::update(double dt, Entity&) {
    // Must come before value_ is touched, since the reference dangles once the owner is gone.
    if (!owner_.alive()) {
        started_ = false;
        return 0;
    }
    if (!started_) {
        started_ = true;
        from_ = value_.get();
        // Worked out anew on each start, so a repeated "by 10" from 0 ends at 10, then 20, then
        // 30.
        to_ = relative_ ? from_ + target_ : target_;
        elapsed_ = 0;
    }
    elapsed_ += dt;
    if (elapsed_ + kSlack >= duration_) {
        value_.set(to_);
        const double used = dt - (elapsed_ - duration_);
        started_ = false;
        return std::max(0.0, used);
    }
    value_.set(from_ + (to_ - from_) * ease_(elapsed_ / duration_));
    return -1;
}

double SpriteTween::update(double dt, Entity& actor) {
    if (!target_.alive()) {
        started_ = false;
        return 0;
    }
    Sprite* s = target_.sprite(actor);
    if (!started_) {
        started_ = true;
        elapsed_ = 0;
        // A living target without a sprite still uses up its seconds, so later steps keep their
        // timing.
        if (s) begin(*s);
    }
    elapsed_ += dt;
    const bool done = elapsed_ + kSlack >= duration_;
    if (s) apply(*s, done ? 1 : ease_(elapsed_ / duration_));
    if (!done) return -1;
    started_ = false;
    return std::max(0.0, dt - (elapsed_ - duration_));
}

void MoveTo::begin(Sprite& s) {
    fx_ = s.x.get();
    fy_ = s.y.get();
    tx_ = relative_ ? fx_ + x_ : x_;
    ty_ = relative_ ? fy_ + y_ : y_;
}

void MoveTo::apply(Sprite& s, double k) { s.setXY(fx_ + (tx_ - fx_) * k, fy_ + (ty_ - fy_) * k); }

void FadeTo::begin(Sprite& s) { from_ = s.alpha.get(); }

void FadeTo::apply(Sprite& s, double k) { s.alpha.set(from_ + (to_ - from_) * k); }

void ScaleTo::begin(Sprite& s) {
    fx_ = s.scaleX.get();
    fy_ = s.scaleY.get();
}

void ScaleTo::apply(Sprite& s, double k) { s.setScaleXY(fx_ + (tx_ - fx_) * k, fy_ + (ty_ - fy_) * k); }

void ArcTo::begin(Sprite& s) {
    fx_ = s.x.get();
    fy_ = s.y.get();
    // The curve's middle lies halfway between the chord's middle and the
    // control point, so the control point sits twice the height up.
    cx_ = (fx_ + x_) / 2;
    // From (0,100) to (200,100) with height 50 the control point is (100,0), and at k = 0.5 y is
    // 25 + 0 + 25 = 50.
    cy_ = (fy_ + y_) / 2 - 2 * height_;
}

void ArcTo::apply(Sprite& s, double k) {
    const double u = 1 - k;
    const double px = u * u * fx_ + 2 * k * u * cx_ + k * k * x_;
    const double py = u * u * fy_ + 2 * k * u * cy_ + k * k * y_;
    if (orient_) {
        // Along the tangent of the curve at k.
        const double dx = 2 * u * (cx_ - fx_) + 2 * k * (x_ - cx_);
        const double dy = 2 * u * (cy_ - fy_) + 2 * k * (y_ - cy_);
        // With no direction to follow the sprite keeps its rotation, as atan2(0, 0) would turn it
        // to 0.
        if (dx != 0 || dy != 0) s.rotation.set(std::atan2(dy, dx) * 180 / std::numbers::pi);
    }
    s.setXY(px, py);
}

double Sequence::update(double dt, Entity& actor) {
    while (index_ < actions_.size()) {
        double r = 0;
        try {
            r = actions_[index_]->update(dt, actor);
        } catch (...) {
            // Not left standing on the step that threw: run again, it starts over.
            index_ = 0;
            used_ = 0;
            throw;
        }
        if (r < 0) return -1;
        used_ += r;
        // A step reached with nothing left is still updated with 0, so a call behind a delay fires
        // in the frame the delay ends.
        dt = std::max(0.0, dt - r);
        ++index_;
    }
    const double total = used_;
    index_ = 0;
    used_ = 0;
    return total;
}

Parallel::Parallel(std::vector<ActionPtr> actions) : actions_(std::move(actions)), done_(actions_.size(), -1) {}

double Parallel::update(double dt, Entity& actor) {
    bool all = true;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // A finished member waits for the rest, as another update would start it over.
        if (done_[i] >= 0) continue;
        // A member that throws ends alone; the others go on.
        const double r = Action::run(*actions_[i], dt, actor);
        if (r < 0)
            all = false;
        else
            done_[i] = elapsed_ + r;
    }
    if (!all) {
        elapsed_ += dt;
        return -1;
    }
    double longest = 0;
    for (double d : done_) longest = std::max(longest, d);
    // Finish times count from the start of the whole group, so earlier frames come off. Members of
    // 0.05 and 0.08 s at dt 0.05 end in the second call, which used 0.03.
    const double used = longest - elapsed_;
    std::fill(done_.begin(), done_.end(), -1);
    elapsed_ = 0;
    return std::max(0.0, used);
}

double Repeat::update(double dt, Entity& actor) {
    for (;;) {
        if (count_ >= 0 && done_ >= count_) break;
        double r = 0;
        try {
            r = action_->update(dt, actor);
        } catch (...) {
            done_ = 0;
            used_ = 0;
            throw;
        }
        if (r < 0) return -1;
        ++done_;
        used_ += r;
        // At dt 0.25 a 0.1 s delay ends twice and begins its third round with 0.05.
        dt = std::max(0.0, dt - r);
        // A forever loop of instant actions runs once per frame.
        if (count_ < 0 && r == 0) return -1;
    }
    const double total = used_;
    done_ = 0;
    used_ = 0;
    return total;
}

}  // namespace engine
