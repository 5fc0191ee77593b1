/*
 * Keeps the drawing state that drawing calls work under: transform maths, the state stack,
 * clipping and the test for what lies off the area. Changes go to the state at top_, and a changed
 * clip reaches the back end through clipChanged(). A kept drawing is stamped when opened, checked
 * for breaks when closed, and compared with the current state before it is sent again.
 */
#include "engine/core/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

void Matrix::rotate(float degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
    Matrix m{cs, sn, -sn, cs, 0, 0};
    multiply(m);
}

void Matrix::multiply(const Matrix& m) {
    // Each old field is read again after it is overwritten, hence the copy. m acts first, then the
    // old transform: a translate by 10 followed by a scale by 2 takes x = 3 to 16.
    const Matrix o = *this;
    a = o.a * m.a + o.c * m.b;
    b = o.b * m.a + o.d * m.b;
    c = o.a * m.c + o.c * m.d;
    d = o.b * m.c + o.d * m.d;
    tx = o.a * m.tx + o.c * m.ty + o.tx;
    ty = o.b * m.tx + o.d * m.ty + o.ty;
}

// Room for deep trees up front, so drawing seldom grows the stack.
Graphics::Graphics() : stack_(64), top_(stack_.data()), end_(stack_.data() + stack_.size()) {}

// top_ and end_ point into this object's own vector, so they are rebuilt from the depth; copied
// pointers would aim at the other's storage.
Graphics::Graphics(const Graphics& other)
    : stack_(other.stack_), top_(stack_.data() + (other.top_ - other.stack_.data())),
      end_(stack_.data() + stack_.size()) {}

Graphics& Graphics::operator=(const Graphics& other) {
    if (this != &other) {
        stack_ = other.stack_;
        top_ = stack_.data() + (other.top_ - other.stack_.data());
        end_ = stack_.data() + stack_.size();
    }
    return *this;
}

void Graphics::grow() {
    const auto depth = top_ - stack_.data();
    stack_.resize(stack_.size() * 2);
    top_ = stack_.data() + depth;
    end_ = stack_.data() + stack_.size();
}

// Tests the box around the four mapped corners, so a turned rectangle near a corner of the area
// may count as touching when it does not.
bool Graphics::touchesTurned(const Rect& r) const {
    const Matrix& m = top().m;
    float xs[4], ys[4];
    m.apply(r.x, r.y, xs[0], ys[0]);
    m.apply(r.x + r.w, r.y, xs[1], ys[1]);
    m.apply(r.x, r.y + r.h, xs[2], ys[2]);
    m.apply(r.x + r.w, r.y + r.h, xs[3], ys[3]);
    const float minX = std::min({xs[0], xs[1], xs[2], xs[3]}), maxX = std::max({xs[0], xs[1], xs[2], xs[3]});
    const float minY = std::min({ys[0], ys[1], ys[2], ys[3]}), maxY = std::max({ys[0], ys[1], ys[2], ys[3]});
    return !(maxX <= 0 || maxY <= 0 || minX >= areaW_ || minY >= areaH_);
}

void Graphics::reset() {
    const bool wasClipped = top().clipped;
    top_ = stack_.data();
    *top_ = State{};
    living_ = plain_ = false;
    if (wasClipped) clipChanged();
}

void Graphics::openKept(KeptDrawing& k) {
    k.keeper = keeper_;
    k.entry = pictureState();
    k.areaW = areaW_;
    k.areaH = areaH_;
    k.breaks = breaks_;
    onOpenKept(k);
}

bool Graphics::closeKept(KeptDrawing& k) {
    onCloseKept(k);
    // One cannotKeep() since openKept() makes the counts differ.
    return k.breaks == breaks_;
}

bool Graphics::canResend(const KeptDrawing& k) const {
    return k.keeper == keeper_ && keeper_ != 0 && k.areaW == areaW_ && k.areaH == areaH_ && k.entry == pictureState();
}

void Graphics::saveAs(const PictureState& p) {
    save();
    State& s = top();
    s.m = p.m;
    s.alpha = p.alpha;
    s.blend = p.blend;
    s.clipped = p.clipped;
    s.clip = p.clip;
    // restore() then sees whether the clip moved.
    s.clipSet = true;
    clipChanged();
}

void Graphics::applyScissor(float x, float y, float w, float h) {
    State& s = top();
    float xs[4], ys[4];
    s.m.apply(x, y, xs[0], ys[0]);
    s.m.apply(x + w, y, xs[1], ys[1]);
    s.m.apply(x, y + h, xs[2], ys[2]);
    s.m.apply(x + w, y + h, xs[3], ys[3]);
    Rect r;
    r.x = *std::min_element(xs, xs + 4);
    r.y = *std::min_element(ys, ys + 4);
    r.w = *std::max_element(xs, xs + 4) - r.x;
    r.h = *std::max_element(ys, ys + 4) - r.y;
    if (s.clipped) {
        const float x0 = std::max(r.x, s.clip.x), y0 = std::max(r.y, s.clip.y);
        const float x1 = std::min(r.x + r.w, s.clip.x + s.clip.w), y1 = std::min(r.y + r.h, s.clip.y + s.clip.h);
        // Clips that do not overlap give a width or height of 0, not a negative one: 0..100 with
        // 150..200 gives x0 = 150, x1 = 100, width 0.
        r = Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    s.clip = r;
    s.clipped = true;
    s.clipSet = true;
    clipChanged();
}

}  // namespace engine
