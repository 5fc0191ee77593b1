#include "engine/core/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

void Matrix::translate(float x, float y) {
    tx += a * x + c * y;
    ty += b * x + d * y;
}

void Matrix::scale(float sx, float sy) {
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
}

void Matrix::rotate(float degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
    Matrix m{cs, sn, -sn, cs, 0, 0};
    multiply(m);
}

void Matrix::multiply(const Matrix& m) {
    const Matrix o = *this;
    a = o.a * m.a + o.c * m.b;
    b = o.b * m.a + o.d * m.b;
    c = o.a * m.c + o.c * m.d;
    d = o.b * m.c + o.d * m.d;
    tx = o.a * m.tx + o.c * m.ty + o.tx;
    ty = o.b * m.tx + o.d * m.ty + o.ty;
}

void Matrix::apply(float x, float y, float& ox, float& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
}

Graphics::Graphics() { stack_.emplace_back(); }

void Graphics::reset() {
    const bool wasClipped = stack_.back().clipped;
    stack_.clear();
    stack_.emplace_back();
    if (wasClipped) clipChanged();
}

void Graphics::save() { stack_.push_back(stack_.back()); }

void Graphics::restore() {
    if (stack_.size() <= 1) return;
    const bool clipWas = stack_.back().clipped;
    const Rect before = stack_.back().clip;
    stack_.pop_back();
    const State& now = stack_.back();
    if (clipWas != now.clipped || before.x != now.clip.x || before.y != now.clip.y || before.w != now.clip.w ||
        before.h != now.clip.h)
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
        r = Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    s.clip = r;
    s.clipped = true;
    clipChanged();
}

}  // namespace engine
