#pragma once

#include <optional>

#include "engine/core/AnimValue.h"
#include "engine/core/Component.h"
#include "engine/core/Graphics.h"

namespace engine {

class Entity;

// The entity's visual: a transform node that draws its own picture (none for
// a plain node) before its children. Every sprite kind shares one slot.
class Sprite : public Component {
public:
    Sprite();
    std::type_index slot() const override { return typeid(Sprite); }
    bool isSprite() const override { return true; }

    // What drawing reads of every sprite comes first, together.
    bool visible = true;
    // Positions are drawn at whole pixels unless turned off.
    bool pixelSnapping = true;
    BlendMode blendMode = BlendMode::Normal;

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
    static void drawTree(Entity& e, Graphics& g);
    static void drawChildren(Entity& e, Graphics& g);
    bool moved_ = true;
    Placed placed_;

public:
    // Clip rectangle in this sprite's own coordinates.
    std::optional<Rect> scissor;

    AnimValue x, y;
    AnimValue scaleX{1}, scaleY{1};
    AnimValue rotation;  // degrees
    AnimValue anchorX, anchorY;
    AnimValue alpha{1};

    virtual float naturalWidth() const { return 0; }
    virtual float naturalHeight() const { return 0; }
    // Draws the sprite's own picture at its local origin, leaving the
    // graphics state (transform, alpha, blend, clip) as it found it.
    virtual void draw(Graphics& g) { (void)g; }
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

    Sprite& setXY(double nx, double ny);
    Sprite& setScale(double s);
    Sprite& setScaleXY(double sx, double sy);
    Sprite& setAnchor(double ax, double ay);
    Sprite& centerAnchor();
    Sprite& setAlpha(double a);
    Sprite& setRotation(double degrees);

    void onUpdate(double dt) override;

    // Draws an entity tree: hidden or transparent sprites prune their subtree.
    static void render(Entity& root, Graphics& g);
};

}  // namespace engine
