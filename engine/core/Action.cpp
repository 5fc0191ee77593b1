#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Sprite.h"

namespace engine {
namespace {
// Fixed steps of 1/60 s do not add up exactly in binary; a timeline that
// ends on a frame boundary should end on that frame.
constexpr double kSlack = 1e-9;
}  // namespace
}  // namespace engine

namespace engine {

double Delay::update(double dt, Entity&) {
    elapsed_ += dt;
    if (elapsed_ + kSlack < duration_) return -1;
    const double used = dt - (elapsed_ - duration_);
    elapsed_ = 0;
    return std::max(0.0, used);
}

double CallFunction::update(double, Entity&) {
    if (fn_) fn_();
    return 0;
}

double AnimateTo::update(double dt, Entity&) {
    if (!started_) {
        started_ = true;
        from_ = value_.get();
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

double MoveTo::update(double dt, Entity& actor) {
    Sprite* s = actor.sprite();
    if (!started_) {
        started_ = true;
        fx_ = s ? s->x.get() : 0;
        fy_ = s ? s->y.get() : 0;
        elapsed_ = 0;
    }
    elapsed_ += dt;
    const bool done = elapsed_ + kSlack >= duration_;
    const double k = done ? 1 : ease_(elapsed_ / duration_);
    if (s) s->setXY(fx_ + (x_ - fx_) * k, fy_ + (y_ - fy_) * k);
    if (!done) return -1;
    started_ = false;
    return std::max(0.0, dt - (elapsed_ - duration_));
}

double Sequence::update(double dt, Entity& actor) {
    while (index_ < actions_.size()) {
        const double r = actions_[index_]->update(dt, actor);
        if (r < 0) return -1;
        used_ += r;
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
        if (done_[i] >= 0) continue;
        const double r = actions_[i]->update(dt, actor);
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
    const double used = longest - elapsed_;
    std::fill(done_.begin(), done_.end(), -1);
    elapsed_ = 0;
    return std::max(0.0, used);
}

double Repeat::update(double dt, Entity& actor) {
    for (;;) {
        if (count_ >= 0 && done_ >= count_) break;
        const double r = action_->update(dt, actor);
        if (r < 0) return -1;
        ++done_;
        used_ += r;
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
