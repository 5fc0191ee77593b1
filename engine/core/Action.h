#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/AnimValue.h"
#include "engine/core/Ease.h"

namespace engine {

class Entity;

// A scripted step run by a Script on its entity's update. update() returns
// the seconds it used when it finished during this call, or -1 while it runs.
// A finished action resets itself so that it can run again (Repeat).
class Action {
public:
    virtual ~Action() = default;
    virtual double update(double dt, Entity& actor) = 0;
};

using ActionPtr = std::unique_ptr<Action>;

class Delay : public Action {
public:
    explicit Delay(double seconds) : duration_(seconds) {}
    double update(double dt, Entity& actor) override;

private:
    double duration_, elapsed_ = 0;
};

class CallFunction : public Action {
public:
    explicit CallFunction(std::function<void()> fn) : fn_(std::move(fn)) {}
    double update(double dt, Entity& actor) override;

private:
    std::function<void()> fn_;
};

// Animates a value to (or by) a target; the start is the value found when
// the action starts. The value must live as long as the action's entity.
class AnimateTo : public Action {
public:
    AnimateTo(AnimValue& value, double target, double seconds, Ease ease = ease::linear, bool relative = false)
        : value_(value), target_(target), duration_(seconds), ease_(ease ? ease : ease::linear),
          relative_(relative) {}
    double update(double dt, Entity& actor) override;

private:
    AnimValue& value_;
    double target_, duration_;
    Ease ease_;
    bool relative_;
    bool started_ = false;
    double from_ = 0, to_ = 0, elapsed_ = 0;
};

class AnimateBy : public AnimateTo {
public:
    AnimateBy(AnimValue& value, double delta, double seconds, Ease ease = ease::linear)
        : AnimateTo(value, delta, seconds, ease, true) {}
};

// Moves the actor's sprite to a point.
class MoveTo : public Action {
public:
    MoveTo(double x, double y, double seconds, Ease ease = ease::linear)
        : x_(x), y_(y), duration_(seconds), ease_(ease ? ease : ease::linear) {}
    double update(double dt, Entity& actor) override;

private:
    double x_, y_, duration_;
    Ease ease_;
    bool started_ = false;
    double fx_ = 0, fy_ = 0, elapsed_ = 0;
};

class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {}
    double update(double dt, Entity& actor) override;

private:
    std::vector<ActionPtr> actions_;
    std::size_t index_ = 0;
    double used_ = 0;
};

class Parallel : public Action {
public:
    explicit Parallel(std::vector<ActionPtr> actions);
    double update(double dt, Entity& actor) override;

private:
    std::vector<ActionPtr> actions_;
    std::vector<double> done_;  // seconds used by a finished member, -1 while running
    double elapsed_ = 0;
};

// Runs an action count times, or forever with count < 0.
class Repeat : public Action {
public:
    Repeat(ActionPtr action, int count = -1) : action_(std::move(action)), count_(count) {}
    double update(double dt, Entity& actor) override;

private:
    ActionPtr action_;
    int count_;
    int done_ = 0;
    double used_ = 0;
};

// Builders that read like the timelines they make.
template <class... A>
ActionPtr sequence(A&&... actions) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(actions)), ...);
    return std::make_unique<Sequence>(std::move(v));
}
template <class... A>
ActionPtr parallel(A&&... actions) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(actions)), ...);
    return std::make_unique<Parallel>(std::move(v));
}
inline ActionPtr delay(double seconds) { return std::make_unique<Delay>(seconds); }
inline ActionPtr call(std::function<void()> fn) { return std::make_unique<CallFunction>(std::move(fn)); }
inline ActionPtr animateTo(AnimValue& v, double target, double seconds, Ease e = ease::linear) {
    return std::make_unique<AnimateTo>(v, target, seconds, e);
}
inline ActionPtr animateBy(AnimValue& v, double delta, double seconds, Ease e = ease::linear) {
    return std::make_unique<AnimateBy>(v, delta, seconds, e);
}
inline ActionPtr moveTo(double x, double y, double seconds, Ease e = ease::linear) {
    return std::make_unique<MoveTo>(x, y, seconds, e);
}
inline ActionPtr repeat(ActionPtr a, int count = -1) { return std::make_unique<Repeat>(std::move(a), count); }

}  // namespace engine
