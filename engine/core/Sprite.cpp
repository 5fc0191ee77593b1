#include "engine/core/Sprite.h"

#include <cmath>

#include "engine/core/Entity.h"

namespace engine {

Sprite& Sprite::setXY(double nx, double ny) {
    x.set(nx);
    y.set(ny);
    return *this;
}

Sprite& Sprite::setScale(double s) { return setScaleXY(s, s); }

Sprite& Sprite::setScaleXY(double sx, double sy) {
    scaleX.set(sx);
    scaleY.set(sy);
    return *this;
}

Sprite& Sprite::setAnchor(double ax, double ay) {
    anchorX.set(ax);
    anchorY.set(ay);
    return *this;
}

Sprite& Sprite::centerAnchor() { return setAnchor(naturalWidth() / 2, naturalHeight() / 2); }

Sprite& Sprite::setAlpha(double a) {
    alpha.set(a);
    return *this;
}

Sprite& Sprite::setRotation(double degrees) {
    rotation.set(degrees);
    return *this;
}

void Sprite::onUpdate(double dt) {
    x.update(dt);
    y.update(dt);
    scaleX.update(dt);
    scaleY.update(dt);
    rotation.update(dt);
    anchorX.update(dt);
    anchorY.update(dt);
    alpha.update(dt);
}

namespace {

// Half away from zero, like std::round, without the library call.
inline double roundPixel(double v) { return static_cast<double>(static_cast<long long>(v + (v >= 0 ? 0.5 : -0.5))); }

void drawTree(Entity& e, Graphics& g) {
    Sprite* s = e.sprite();
    if (s) {
        const double alpha = s->alpha.get();
        if (!s->visible || !(alpha > 0)) return;
        double px = s->x.get(), py = s->y.get();
        const double rotation = s->rotation.get();
        const double sx = s->scaleX.get(), sy = s->scaleY.get();
        const double ax = s->anchorX.get(), ay = s->anchorY.get();
        g.save();
        if (s->pixelSnapping) {
            px = roundPixel(px);
            py = roundPixel(py);
        }
        if (px != 0 || py != 0) g.translate(static_cast<float>(px), static_cast<float>(py));
        if (rotation != 0) g.rotate(static_cast<float>(rotation));
        if (sx != 1 || sy != 1) g.scale(static_cast<float>(sx), static_cast<float>(sy));
        if (ax != 0 || ay != 0) g.translate(static_cast<float>(-ax), static_cast<float>(-ay));
        if (alpha < 1) g.multiplyAlpha(static_cast<float>(alpha));
        if (s->blendMode != BlendMode::Normal) g.setBlendMode(s->blendMode);
        if (s->scissor) g.applyScissor(s->scissor->x, s->scissor->y, s->scissor->w, s->scissor->h);
        Rect bounds;
        if (!s->pictureBounds(bounds) || g.touches(bounds)) s->draw(g);
    }
    for (auto& child : e.childSlots())
        if (child) drawTree(*child, g);
    if (s) g.restore();
}

}  // namespace

void Sprite::render(Entity& root, Graphics& g) { drawTree(root, g); }

}  // namespace engine
