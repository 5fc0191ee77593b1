#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "engine/core/AnimValue.h"
#include "engine/core/Component.h"
#include "engine/core/Graphics.h"

namespace engine {

class Entity;
class Sprite;

// Told when a drawn field of a sprite changes.
void drawnFieldChanged(Sprite& sprite);

// A sprite's field that drawing reads: read it as the value, and an
// assignment that changes it has the tree drawn again.
template <class T>
class Drawn {
public:
    Drawn(Sprite& owner, T value) : owner_(&owner), value_(value) {}
    Drawn(const Drawn&) = delete;
    Drawn& operator=(const Drawn& other) { return *this = other.value_; }
    Drawn& operator=(T value) {
        if (!(value == value_)) {
            value_ = value;
            drawnFieldChanged(*owner_);
        }
        return *this;
    }
    operator T() const { return value_; }
    T get() const { return value_; }

private:
    Sprite* owner_;
    T value_;
};

// A sprite's picture that drawing reads through a shared pointer; pointing
// it elsewhere has the tree drawn again.
template <class T>
class DrawnPtr {
public:
    explicit DrawnPtr(Sprite& owner, std::shared_ptr<T> p = nullptr) : owner_(&owner), p_(std::move(p)) {}
    DrawnPtr(const DrawnPtr&) = delete;
    DrawnPtr& operator=(const DrawnPtr& other) { return *this = other.p_; }
    DrawnPtr& operator=(std::shared_ptr<T> p) {
        if (p != p_) {
            p_ = std::move(p);
            drawnFieldChanged(*owner_);
        }
        return *this;
    }
    operator const std::shared_ptr<T>&() const { return p_; }
    const std::shared_ptr<T>& ptr() const { return p_; }
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return static_cast<bool>(p_); }
    friend bool operator==(const DrawnPtr& a, std::nullptr_t) { return a.p_ == nullptr; }
    template <class U>
    friend bool operator==(const DrawnPtr& a, const std::shared_ptr<U>& b) {
        return a.p_ == b;
    }

private:
    Sprite* owner_;
    std::shared_ptr<T> p_;
};

// A sprite's clip rectangle, in its own coordinates, or none; assigning
// another one has the tree drawn again.
class Scissor {
public:
    explicit Scissor(Sprite& owner) : owner_(&owner) {}
    Scissor(const Scissor&) = delete;
    Scissor& operator=(const Scissor& other) { return *this = other.rect_; }
    Scissor& operator=(const std::optional<Rect>& rect) {
        if (!same(rect)) {
            rect_ = rect;
            drawnFieldChanged(*owner_);
        }
        return *this;
    }
    void reset() { *this = std::nullopt; }
    explicit operator bool() const { return rect_.has_value(); }
    bool has_value() const { return rect_.has_value(); }
    const Rect& operator*() const { return *rect_; }
    const Rect* operator->() const { return &*rect_; }
    const std::optional<Rect>& get() const { return rect_; }

private:
    bool same(const std::optional<Rect>& r) const {
        if (r.has_value() != rect_.has_value()) return false;
        return !r || (r->x == rect_->x && r->y == rect_->y && r->w == rect_->w && r->h == rect_->h);
    }
    Sprite* owner_;
    std::optional<Rect> rect_;
};

// The entity's visual: a transform node that draws its own picture (none for
// a plain node) before its children. Every sprite kind shares one slot.
class Sprite : public Component {
public:
    Sprite();
    std::type_index slot() const override { return typeid(Sprite); }
    bool isSprite() const override { return true; }

    // What drawing reads of every sprite comes first, together.
    Drawn<bool> visible{*this, true};
    // Positions are drawn at whole pixels unless turned off.
    Drawn<bool> pixelSnapping{*this, true};
    Drawn<BlendMode> blendMode{*this, BlendMode::Normal};

private:
    // Drawing's copy of the animated values, worked out again after one of
    // them was assigned, so a draw reads one place instead of eight.
    struct Placed {
        double alpha = 1;
        // The move, at whole pixels (snapped) and as it is.
        float snappedX = 0, snappedY = 0, exactX = 0, exactY = 0;
        bool snappedMoves = false, exactMoves = false;
        bool moveOnly = true;  // no turn, no scale, no anchor
    };
    void place();
    friend void placementAssigned(Sprite& sprite, bool changed);
    static void drawTree(Entity& e, Graphics& g);
    static void drawNode(Entity& e, Graphics& g);
    static void drawKept(Entity& e, Graphics& g);
    static void drawChildren(Entity& e, Graphics& g);
    bool moved_ = true;
    Placed placed_;

public:
    // Clip rectangle in this sprite's own coordinates.
    Scissor scissor{*this};

    AnimValue x, y;
    AnimValue scaleX{1}, scaleY{1};
    AnimValue rotation;  // degrees
    AnimValue anchorX, anchorY;
    AnimValue alpha{1};

    virtual float naturalWidth() const { return 0; }
    virtual float naturalHeight() const { return 0; }
    // Draws the sprite's own picture at its local origin, leaving the
    // graphics state (transform, alpha, blend, clip) as it found it.
    virtual void draw(Graphics& g) { g.drewNothing(); }
    // The rectangle the picture covers in local coordinates, for kinds that
    // know it exactly; a picture wholly off the drawing area is then not drawn.
    virtual bool pictureBounds(Rect& out) const {
        (void)out;
        return false;
    }
    // Draws the picture unless its bounds lie wholly off the drawing area;
    // a kind that can do both in one pass overrides it.
    virtual void drawPicture(Graphics& g) {
        Rect bounds;
        if (!pictureBounds(bounds) || g.touches(bounds)) draw(g);
    }
    // True for a kind whose picture depends on nothing but the drawing state
    // and what it reports through pictureChanged(): what it queued may be
    // sent again while its tree is unchanged. Kinds that draw nothing of
    // their own keep too; any other kind has its tree walked every frame.
    virtual bool keepsPicture() const { return false; }
    // The picture is another now: the tree is drawn again.
    void pictureChanged();

    Sprite& setXY(double nx, double ny);
    Sprite& setScale(double s);
    Sprite& setScaleXY(double sx, double sy);
    Sprite& setAnchor(double ax, double ay);
    Sprite& centerAnchor();
    Sprite& setAlpha(double a);
    Sprite& setRotation(double degrees);

    void onUpdate(double dt) override;

    // Draws an entity tree: hidden or transparent sprites prune their
    // subtree. On a back end that keeps, a subtree unchanged since its last
    // drawing there, under the same state, sends what it queued then.
    static void render(Entity& root, Graphics& g);
    // Draws a sprite's own picture live under a state kept with it.
    static void drawLive(Sprite& s, Graphics& g, const PictureState& state);
};

}  // namespace engine
