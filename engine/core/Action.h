#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/AnimValue.h"
#include "engine/core/Ease.h"
#include "engine/core/Handle.h"

namespace engine {

class Component;
class Entity;
class Sprite;

// What an action writes: the actor itself (the default), or another entity
// or component held by handle. A bound target that is gone ends the action
// quietly.
class Target {
public:
    Target() = default;
    Target(Entity& entity);        // NOLINT: binds implicitly
    Target(Component& component);  // NOLINT: binds implicitly
    bool bound() const { return bound_; }
    // False once a bound target is disposed.
    bool alive() const { return !bound_ || !life_.expired(); }
    // The entity to act on: the actor when unbound, null when gone.
    Entity* entity(Entity& actor) const;
    Sprite* sprite(Entity& actor) const;

private:
    Entity* entity_ = nullptr;
    std::weak_ptr<void> life_;
    bool bound_ = false;
};

// A scripted step run by a Script on its entity's update. update() returns
// the seconds it used when it finished during this call, or -1 while it runs.
// A finished action resets itself so that it can run again (Repeat).
class Action {
public:
    virtual ~Action() = default;
    virtual double update(double dt, Entity& actor) = 0;
    // update() for a runner of actions: a step that throws ends the action,
    // logged once with the actor's name (so it is not called again next frame).
    static double run(Action& action, double dt, Entity& actor);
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
// the action starts. Unbound, the value must live as long as the actor (a
// value of the actor's own entity); bound to its owner, the action ends
// quietly once the owner is disposed.
class AnimateTo : public Action {
public:
    AnimateTo(Target owner, AnimValue& value, double target, double seconds, Ease ease = ease::linear,
              bool relative = false)
        : owner_(std::move(owner)), value_(value), target_(target), duration_(seconds),
          ease_(ease ? ease : ease::linear), relative_(relative) {}
    AnimateTo(AnimValue& value, double target, double seconds, Ease ease = ease::linear, bool relative = false)
        : AnimateTo(Target(), value, target, seconds, ease, relative) {}
    double update(double dt, Entity& actor) override;

private:
    Target owner_;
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
    AnimateBy(Target owner, AnimValue& value, double delta, double seconds, Ease ease = ease::linear)
        : AnimateTo(std::move(owner), value, delta, seconds, ease, true) {}
};

// A timed change of a target's sprite: begin() reads the start when the
// action starts, apply() writes the eased progress (1 at the end).
class SpriteTween : public Action {
public:
    SpriteTween(Target target, double seconds, Ease ease)
        : target_(std::move(target)), duration_(seconds), ease_(ease ? ease : ease::linear) {}
    double update(double dt, Entity& actor) final;

protected:
    virtual void begin(Sprite& s) = 0;
    virtual void apply(Sprite& s, double k) = 0;

private:
    Target target_;
    double duration_;
    Ease ease_;
    bool started_ = false;
    double elapsed_ = 0;
};

// Moves the target's sprite to a point, or by an offset.
class MoveTo : public SpriteTween {
public:
    MoveTo(double x, double y, double seconds, Ease ease = ease::linear) : MoveTo({}, x, y, seconds, ease) {}
    MoveTo(Target target, double x, double y, double seconds, Ease ease = ease::linear, bool relative = false)
        : SpriteTween(std::move(target), seconds, ease), x_(x), y_(y), relative_(relative) {}

protected:
    void begin(Sprite& s) override;
    void apply(Sprite& s, double k) override;

private:
    double x_, y_;
    bool relative_;
    double fx_ = 0, fy_ = 0, tx_ = 0, ty_ = 0;
};

class FadeTo : public SpriteTween {
public:
    FadeTo(Target target, double alpha, double seconds, Ease ease = ease::linear)
        : SpriteTween(std::move(target), seconds, ease), to_(alpha) {}

protected:
    void begin(Sprite& s) override;
    void apply(Sprite& s, double k) override;

private:
    double from_ = 0, to_;
};

class ScaleTo : public SpriteTween {
public:
    ScaleTo(Target target, double sx, double sy, double seconds, Ease ease = ease::linear)
        : SpriteTween(std::move(target), seconds, ease), tx_(sx), ty_(sy) {}

protected:
    void begin(Sprite& s) override;
    void apply(Sprite& s, double k) override;

private:
    double fx_ = 1, fy_ = 1, tx_, ty_;
};

// Flies the target's sprite along a quadratic curve to a point, peaking
// `height` above the middle of the straight line (a jump, a tossed unit, an
// arrow). With `orient` the sprite turns along its path.
class ArcTo : public SpriteTween {
public:
    ArcTo(Target target, double x, double y, double height, double seconds, bool orient = false)
        : SpriteTween(std::move(target), seconds, ease::linear), x_(x), y_(y), height_(height), orient_(orient) {}

protected:
    void begin(Sprite& s) override;
    void apply(Sprite& s, double k) override;

private:
    double x_, y_, height_;
    bool orient_;
    double fx_ = 0, fy_ = 0, cx_ = 0, cy_ = 0;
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
inline ActionPtr animateTo(Target owner, AnimValue& v, double target, double seconds, Ease e = ease::linear) {
    return std::make_unique<AnimateTo>(std::move(owner), v, target, seconds, e);
}
inline ActionPtr animateBy(Target owner, AnimValue& v, double delta, double seconds, Ease e = ease::linear) {
    return std::make_unique<AnimateBy>(std::move(owner), v, delta, seconds, e);
}
inline ActionPtr moveTo(double x, double y, double seconds, Ease e = ease::linear) {
    return std::make_unique<MoveTo>(x, y, seconds, e);
}
inline ActionPtr moveTo(Target t, double x, double y, double seconds, Ease e = ease::linear) {
    return std::make_unique<MoveTo>(std::move(t), x, y, seconds, e);
}
inline ActionPtr moveBy(Target t, double dx, double dy, double seconds, Ease e = ease::linear) {
    return std::make_unique<MoveTo>(std::move(t), dx, dy, seconds, e, true);
}
inline ActionPtr fadeTo(Target t, double alpha, double seconds, Ease e = ease::linear) {
    return std::make_unique<FadeTo>(std::move(t), alpha, seconds, e);
}
inline ActionPtr scaleTo(Target t, double s, double seconds, Ease e = ease::linear) {
    return std::make_unique<ScaleTo>(std::move(t), s, s, seconds, e);
}
inline ActionPtr scaleTo(Target t, double sx, double sy, double seconds, Ease e = ease::linear) {
    return std::make_unique<ScaleTo>(std::move(t), sx, sy, seconds, e);
}
inline ActionPtr arcTo(Target t, double x, double y, double height, double seconds, bool orient = false) {
    return std::make_unique<ArcTo>(std::move(t), x, y, height, seconds, orient);
}
inline ActionPtr repeat(ActionPtr a, int count = -1) { return std::make_unique<Repeat>(std::move(a), count); }

}  // namespace engine
