#include "engine/core/Sprite.h"

#include <cmath>

#include "engine/core/Entity.h"

namespace engine {

Sprite::Sprite() {
    for (AnimValue* v : {&x, &y, &scaleX, &scaleY, &rotation, &anchorX, &anchorY, &alpha}) v->placeOf(this);
}

void placementAssigned(Sprite& sprite, bool changed) {
    sprite.moved_ = true;
    if (changed) sprite.pictureChanged();
}

void drawnFieldChanged(Sprite& sprite) { sprite.pictureChanged(); }

void Sprite::pictureChanged() {
    if (Entity* e = owner()) e->drawingChanged();
}

namespace {

// Half away from zero, like std::round, without the library call.
inline double roundPixel(double v) { return static_cast<double>(static_cast<long long>(v + (v >= 0 ? 0.5 : -0.5))); }

}  // namespace

void Sprite::place() {
    moved_ = false;
    const double px = x.get(), py = y.get();
    // 2.4 goes to 2, 2.5 to 3 and -2.5 to -3.
    const double sx = roundPixel(px), sy = roundPixel(py);
    placed_.alpha = alpha.get();
    placed_.snappedX = static_cast<float>(sx);
    placed_.snappedY = static_cast<float>(sy);
    // Tested after rounding: a sprite at 0.3 needs no translate when snapped, but does when drawn
    // exactly.
    placed_.snappedMoves = sx != 0 || sy != 0;
    placed_.exactX = static_cast<float>(px);
    placed_.exactY = static_cast<float>(py);
    placed_.exactMoves = px != 0 || py != 0;
    placed_.moveOnly = rotation.get() == 0 && scaleX.get() == 1 && scaleY.get() == 1 && anchorX.get() == 0 &&
                       anchorY.get() == 0;
}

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

// The anchor is worked out from the size at the time of the call; a later change of size does not
// move it.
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

// Inlined into the loop over children, so a sprite without children costs
// no call of its own.
[[gnu::always_inline]] inline void Sprite::drawTree(Entity& e, Graphics& g) {
    if (!e.childSlots().empty() && g.keeping()) {
        drawKept(e, g);
        return;
    }
    e.drawn_ = true;
    drawNode(e, g);
}

// A subtree sends what it queued last time while nothing in it changed and
// it is drawn under the same state; else it is walked and kept again. One
// that changed again by the next frame is walked without keeping (its
// unchanged children still send what they kept) until a frame finds it
// unchanged.
void Sprite::drawKept(Entity& e, Graphics& g) {
    KeptDrawing* k = e.kept_.get();
    if (k && e.drawn_ && g.canResend(*k)) {
        g.resend(*k);
        e.busy_ = false;
        return;
    }
    if (e.busy_ && !e.drawn_) {
        if (k) g.forgetKept(*k);
        // Walked afresh, so it stands for its subtree as a kept one does.
        e.drawn_ = true;
        drawNode(e, g);
        return;
    }
    if (!k) {
        e.kept_ = g.newKept();
        k = e.kept_.get();
        if (!k) {
            drawNode(e, g);
            return;
        }
    }
    // Not sent again unless this walk ends (a picture may throw).
    e.drawn_ = false;
    e.busy_ = true;
    g.openKept(*k);
    drawNode(e, g);
    e.drawn_ = g.closeKept(*k);
}

[[gnu::always_inline]] inline void Sprite::drawNode(Entity& e, Graphics& g) {
    Sprite* s = e.sprite();
    if (!s) {
        if (!e.childSlots().empty()) drawChildren(e, g);
        return;
    }
    if (s->moved_) s->place();
    const Placed& p = s->placed_;
    const double alpha = p.alpha;
    if (!s->visible || !(alpha > 0)) return;
    // A sprite that changes only the transform keeps just the matrix to put
    // back, not the whole state.
    const bool matrixOnly = !(alpha < 1) && s->blendMode == BlendMode::Normal && !s->scissor;
    const Matrix was = g.matrix();
    if (!matrixOnly) g.save();
    if (s->pixelSnapping) {
        if (p.snappedMoves) g.translate(p.snappedX, p.snappedY);
    } else if (p.exactMoves) {
        g.translate(p.exactX, p.exactY);
    }
    if (!p.moveOnly) {
        const double rotation = s->rotation.get();
        const double sx = s->scaleX.get(), sy = s->scaleY.get();
        const double ax = s->anchorX.get(), ay = s->anchorY.get();
        if (rotation != 0) g.rotate(static_cast<float>(rotation));
        if (sx != 1 || sy != 1) g.scale(static_cast<float>(sx), static_cast<float>(sy));
        if (ax != 0 || ay != 0) g.translate(static_cast<float>(-ax), static_cast<float>(-ay));
    }
    if (!matrixOnly) {
        if (alpha < 1) g.multiplyAlpha(static_cast<float>(alpha));
        if (s->blendMode != BlendMode::Normal) g.setBlendMode(s->blendMode);
        if (s->scissor) g.applyScissor(s->scissor->x, s->scissor->y, s->scissor->w, s->scissor->h);
    }
    if (g.keeping() && !s->keepsPicture()) {
        // A kind that does not say when its picture changes is drawn live.
        g.beginLive();
        s->drawPicture(g);
        g.endLive(*s);
    } else {
        s->drawPicture(g);
    }
    if (!e.childSlots().empty()) drawChildren(e, g);
    if (matrixOnly)
        g.setMatrix(was);
    else
        g.restore();
}

void Sprite::drawLive(Sprite& s, Graphics& g, const PictureState& state) {
    g.saveAs(state);
    if (g.keeping()) {
        g.beginLive();
        s.drawPicture(g);
        g.endLive(s);
    } else {
        s.drawPicture(g);
    }
    g.restore();
}

void Sprite::drawChildren(Entity& e, Graphics& g) {
    for (auto& child : e.childSlots())
        if (child) drawTree(*child, g);
}

void Sprite::render(Entity& root, Graphics& g) { drawTree(root, g); }

}  // namespace engine
