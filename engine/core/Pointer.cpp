/*
 * Finds which PointerArea lies under a point and turns pointer events into its signals. The hit
 * test walks the entity tree with the same transforms as drawing, then maps the point back into
 * local coordinates. move() runs that test and hands the result to setOver(); press() and
 * release() start with a move, so over and out are emitted before down, up and press. over_ and
 * down_ carry the state from one event to the next.
 */
#include "engine/core/Pointer.h"

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/PointerArea.h"
#include "engine/core/Sprite.h"

namespace engine {

namespace {

// Half away from zero, as drawing snaps.
inline float snap(double v) {
    // The cast drops the fraction, so 2.5 gives 3 and -2.5 gives -3.
    return static_cast<float>(static_cast<long long>(v + (v >= 0 ? 0.5 : -0.5)));
}

// The sprite's own transform on top of its parent's, as drawing builds it.
Matrix placed(const Sprite& s, Matrix m) {
    if (s.pixelSnapping)
        m.translate(snap(s.x.get()), snap(s.y.get()));
    else
        m.translate(static_cast<float>(s.x.get()), static_cast<float>(s.y.get()));
    if (s.rotation.get() != 0) m.rotate(static_cast<float>(s.rotation.get()));
    m.scale(static_cast<float>(s.scaleX.get()), static_cast<float>(s.scaleY.get()));
    // Comes last so that the anchor lands on x, y: with x 100, scale 2 and anchor 10, local 10
    // lands at 100 and local 0 at 80.
    m.translate(static_cast<float>(-s.anchorX.get()), static_cast<float>(-s.anchorY.get()));
    return m;
}

bool invert(const Matrix& m, float x, float y, float& lx, float& ly) {
    const float det = m.a * m.d - m.b * m.c;
    // A scale of 0 leaves no inverse; lx and ly then keep their old values.
    if (det == 0) return false;
    const float dx = x - m.tx, dy = y - m.ty;
    lx = (m.d * dx - m.c * dy) / det;
    ly = (-m.b * dx + m.a * dy) / det;
    return true;
}

PointerArea* hitIn(Entity& e, Matrix m, float x, float y) {
    if (const Sprite* s = e.sprite()) {
        if (!s->visible || !(s->alpha.get() > 0)) return nullptr;
        m = placed(*s, m);
        if (s->scissor) {
            float lx = 0, ly = 0;
            const Rect& r = *s->scissor;
            if (!invert(m, x, y, lx, ly) || lx < r.x || ly < r.y || lx >= r.x + r.w || ly >= r.y + r.h)
                return nullptr;
        }
    }
    const auto& slots = e.childSlots();
    // Later children are drawn over earlier ones and over their parent, so the last slot is tried
    // first and the entity's own area after them all.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        if (*it && !(*it)->disposed())
            if (PointerArea* hit = hitIn(**it, m, x, y)) return hit;
    if (PointerArea* area = e.get<PointerArea>(); area && area->enabled) {
        float lx = 0, ly = 0;
        if (invert(m, x, y, lx, ly) && area->contains(lx, ly)) return area;
    }
    return nullptr;
}

}  // namespace

PointerArea* Pointer::hit(Entity& root, float x, float y) {
    return hitIn(root, Matrix{}, x, y);
}

namespace {

// The entity's own coordinates to the root's, as drawing places it.
Matrix chainOf(const Entity& e) {
    std::vector<const Sprite*> chain;
    for (const Entity* at = &e; at; at = at->parent())
        if (const Sprite* s = at->sprite()) chain.push_back(s);
    Matrix m;
    // Collected from the entity upwards, applied from the root down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = placed(**it, m);
    return m;
}

}  // namespace

bool Pointer::toLocal(const Entity& e, float x, float y, float& lx, float& ly) {
    return invert(chainOf(e), x, y, lx, ly);
}

void Pointer::toRoot(const Entity& e, float lx, float ly, float& x, float& y) {
    chainOf(e).apply(lx, ly, x, y);
}

void Pointer::setOver(PointerArea* area) {
    PointerArea* was = over_.get();
    if (was == area) return;
    over_ = area ? area->handle<PointerArea>() : Handle<PointerArea>();
    if (was) was->out.emit();
    // An out listener may have changed what is under the pointer, so over is emitted only if this
    // area is still the current one.
    if (area && over_.get() == area) area->over.emit();
}

void Pointer::move(Entity& root, float x, float y) {
    x_ = x;
    y_ = y;
    setOver(hit(root, x, y));
}

void Pointer::press(Entity& root, float x, float y) {
    move(root, x, y);
    downAt_ = true;
    // Read from over_ after the move, since its listeners may have changed it.
    PointerArea* target = over_.get();
    down_ = target ? target->handle<PointerArea>() : Handle<PointerArea>();
    if (target) target->down.emit();
}

void Pointer::release(Entity& root, float x, float y) {
    move(root, x, y);
    downAt_ = false;
    PointerArea* pressed = down_.get();
    // Cleared before the signals, so a listener that calls cancel() does not emit up a second
    // time.
    down_.reset();
    if (!pressed) return;
    pressed->up.emit();
    if (over_.get() == pressed) pressed->press.emit();
}

void Pointer::leave() {
    // down_ stays, so a later release() still emits up.
    setOver(nullptr);
}

void Pointer::cancel() {
    downAt_ = false;
    PointerArea* pressed = down_.get();
    down_.reset();
    if (pressed) pressed->up.emit();
    setOver(nullptr);
}

}  // namespace engine
