/*
 * A software painter on a buffer of RGBA bytes whose colours are not multiplied by their alpha,
 * with PNG and JPEG output and image loading. Most shapes give shade() a bounding box and a
 * function that says how much of a pixel is covered, from 0 to 1; shade() hands the covered pixels
 * to blend(), which mixes them into the buffer. crop(), rotatedCW(), flippedX() and greyed()
 * instead copy through get() and set() into a new canvas and leave their source alone. Coordinates
 * grow right and down, and pixels outside the canvas are ignored.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#include <stb_image_write.h>

namespace {
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
int clampByte(double v) { return v < 0 ? 0 : (v > 255 ? 255 : int(v + 0.5)); }
// Distance from a point to a segment. Clamping t to the ends is what gives line() its round caps,
// and a segment of no length counts as a point instead of dividing by zero.
double segDist(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? clamp01(((px - ax) * dx + (py - ay) * dy) / l2) : 0;
    double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}
// Signed distance to the outline, negative inside. The radius is first cut to half the shorter
// side, so a large one gives a pill shape. For a 100 x 40 box with r = 10 the centre gives qx =
// -40 and qy = -10, so -10 - 10 = -20: the nearest edge is 20 away.
double roundRectDist(double px, double py, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    double cx = x + w / 2, cy = y + h / 2;
    double qx = std::abs(px - cx) - (w / 2 - r), qy = std::abs(py - cy) - (h / 2 - r);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}
}  // namespace

// Above 1 the colour moves towards white instead of being multiplied, so 200 at 1.2 becomes 200 +
// 55 * 0.2 = 211, and a factor of 2 gives plain white. Alpha stays as it is.
Rgba Rgba::scaled(double f) const {
    if (f <= 1) return Rgba(clampByte(r * f), clampByte(g * f), clampByte(b * f), a);
    double t = f - 1;
    return Rgba(clampByte(r + (255 - r) * t), clampByte(g + (255 - g) * t), clampByte(b + (255 - b) * t), a);
}

Rgba Rgba::mix(Rgba o, double t) const {
    return Rgba(clampByte(r + (o.r - r) * t), clampByte(g + (o.g - g) * t), clampByte(b + (o.b - b) * t),
                clampByte(a + (o.a - a) * t));
}

// Negative sizes become 0 and give an empty canvas. The buffer's size is computed from w_ and h_,
// so the class must declare those two before px_.
Canvas::Canvas(int w, int h, Rgba fill) : w_(std::max(w, 0)), h_(std::max(h, 0)), px_(size_t(w_) * h_ * 4) {
    clear(fill);
}

// Reading outside gives transparent black, so crop() may take a rectangle that reaches past the
// edges.
Rgba Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return Rgba(0, 0, 0, 0);
    const uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    return Rgba(p[0], p[1], p[2], p[3]);
}

void Canvas::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
}

// Source over destination. Dividing by the resulting alpha keeps the colour unmixed on an empty
// pixel: opaque red at coverage 0.5 leaves pure red with alpha 128. On opaque white the same call
// gives 255, 128, 128 and alpha stays 255.
void Canvas::blend(int x, int y, Rgba c, double coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    double sa = c.a / 255.0 * clamp01(coverage);
    if (sa <= 0) return;
    uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    double da = p[3] / 255.0;
    double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    for (int i = 0; i < 3; ++i) {
        double s = (i == 0 ? c.r : i == 1 ? c.g : c.b);
        p[i] = uint8_t(clampByte((s * sa + p[i] * da * (1 - sa)) / oa));
    }
    p[3] = uint8_t(clampByte(oa * 255));
}

void Canvas::clear(Rgba c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r; px_[i + 1] = c.g; px_[i + 2] = c.b; px_[i + 3] = c.a;
    }
}

template <class Cov>
void Canvas::shade(double x0, double y0, double x1, double y1, Rgba c, Cov cov) {
    // One pixel wider than the shape on each side, as soft edges reach past the outline, then cut
    // to the canvas. The function is asked at pixel centres, so pixel 3 is sampled at 3.5.
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(w_ - 1, int(std::ceil(x1)) + 1), iy1 = std::min(h_ - 1, int(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            double v = cov(x + 0.5, y + 0.5);
            if (v > 0) blend(x, y, c, v);
        }
}

void Canvas::fillRect(double x, double y, double w, double h, Rgba c) {
    shade(x, y, x + w, y + h, c, [&](double px, double py) {
        // Coverage is the exact overlap of pixel and rectangle: from x = 10.25 with width 1, pixel
        // 10 gets 0.75 and pixel 11 gets 0.25.
        double cx = clamp01(std::min(px + 0.5, x + w) - std::max(px - 0.5, x));
        double cy = clamp01(std::min(py + 0.5, y + h) - std::max(py - 0.5, y));
        return cx * cy;
    });
}

void Canvas::gradientRect(double x, double y, double w, double h, Rgba top, Rgba bottom) {
    int iy0 = int(std::floor(y)), iy1 = int(std::ceil(y + h));
    for (int yy = iy0; yy < iy1; ++yy) {
        double t = h > 1 ? clamp01((yy + 0.5 - y) / h) : 0;
        // Each strip stays within its own pixel row, so no row is blended twice, and the first and
        // last strips are cut to the rectangle to keep fractional edges soft.
        fillRect(x, std::max(double(yy), y), w, std::min(yy + 1.0, y + h) - std::max(double(yy), y), top.mix(bottom, t));
    }
}

void Canvas::roundRect(double x, double y, double w, double h, double r, Rgba c) {
    shade(x, y, x + w, y + h, c, [&](double px, double py) { return clamp01(0.5 - roundRectDist(px, py, x, y, w, h, r)); });
}

void Canvas::roundRectGradient(double x, double y, double w, double h, double r, Rgba top, Rgba bottom) {
    int ix0 = std::max(0, int(x) - 1), iy0 = std::max(0, int(y) - 1);
    int ix1 = std::min(w_ - 1, int(x + w) + 1), iy1 = std::min(h_ - 1, int(y + h) + 1);
    for (int yy = iy0; yy <= iy1; ++yy) {
        Rgba c = top.mix(bottom, h > 0 ? clamp01((yy + 0.5 - y) / h) : 0);
        for (int xx = ix0; xx <= ix1; ++xx) {
            double v = clamp01(0.5 - roundRectDist(xx + 0.5, yy + 0.5, x, y, w, h, r));
            if (v > 0) blend(xx, yy, c, v);
        }
    }
}

void Canvas::roundRectStroke(double x, double y, double w, double h, double r, double thick, Rgba c) {
    shade(x, y, x + w, y + h, c, [&](double px, double py) {
        double d = roundRectDist(px, py, x, y, w, h, r);
        // The first factor fades at the outer edge, the second at the inner one, so the stroke
        // lies inside the box. With thick = 3 it is full from 0.5 to 2.5 pixels within the
        // outline.
        return clamp01(0.5 - d) * clamp01(0.5 + d + thick);
    });
}

void Canvas::circle(double cx, double cy, double r, Rgba c) {
    shade(cx - r, cy - r, cx + r, cy + r, c,
          [&](double px, double py) { return clamp01(r + 0.5 - std::hypot(px - cx, py - cy)); });
}

// The band is centred on r, half inside and half outside, unlike roundRectStroke().
void Canvas::ring(double cx, double cy, double r, double thick, Rgba c) {
    shade(cx - r - thick, cy - r - thick, cx + r + thick, cy + r + thick, c, [&](double px, double py) {
        double d = std::abs(std::hypot(px - cx, py - cy) - r);
        return clamp01(thick / 2 + 0.5 - d);
    });
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    shade(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](double px, double py) {
        double nx = (px - cx) / rx, ny = (py - cy) / ry;
        double k = std::sqrt(nx * nx + ny * ny);
        // An approximate distance, exact for circles. With radii 40 and 12, a point one pixel
        // outside on the long axis counts as 0.3 away, so the edge is softer there.
        double d = (k - 1) * std::min(rx, ry);
        return clamp01(0.5 - d);
    });
}

void Canvas::line(double x0, double y0, double x1, double y1, double thick, Rgba c) {
    double r = thick / 2;
    shade(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r, c,
          [&](double px, double py) { return clamp01(r + 0.5 - segDist(px, py, x0, y0, x1, y1)); });
}

void Canvas::polygon(const std::vector<Pt>& pts, Rgba c) {
    if (pts.size() < 3) return;
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    auto inside = [&](double px, double py) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            // A point exactly level with a corner counts as below or above it consistently, so a
            // corner is not counted twice, and level edges are skipped before the division. Each
            // crossing flips the result, so areas that overlap themselves an even number of times
            // stay empty.
            if ((pts[i].y > py) != (pts[j].y > py) &&
                px < (pts[j].x - pts[i].x) * (py - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
        }
        return in;
    };
    shade(x0, y0, x1, y1, c, [&](double px, double py) {
        int n = 0;
        // Sixteen samples per pixel, a quarter pixel apart; four of them inside give a coverage of
        // 0.25.
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                n += inside(px - 0.375 + sx * 0.25, py - 0.375 + sy * 0.25);
        return n / 16.0;
    });
}

void Canvas::glow(double cx, double cy, double r, Rgba c) {
    shade(cx - r, cy - r, cx + r, cy + r, c, [&](double px, double py) {
        double t = 1 - std::hypot(px - cx, py - cy) / r;
        // Falls off with the square: halfway out a quarter of the colour's alpha is left.
        return t <= 0 ? 0.0 : t * t;
    });
}

void Canvas::star(double cx, double cy, double ro, double ri, Rgba c) {
    std::vector<Pt> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and turns 36 degrees per corner, alternating outer and inner radius
        // for five points.
        double a = -M_PI / 2 + i * M_PI / 5;
        double r = (i % 2) ? ri : ro;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    polygon(pts, c);
}

void Canvas::draw(const Canvas& src, int x, int y, double alpha) {
    for (int sy = 0; sy < src.h_; ++sy)
        for (int sx = 0; sx < src.w_; ++sx) {
            Rgba c = src.get(sx, sy);
            if (c.a) blend(x + sx, y + sy, c, alpha);
        }
}

void Canvas::drawScaled(const Canvas& src, int x, int y, int w, int h) {
    if (src.empty() || w <= 0 || h <= 0) return;
    // Box filter over the source pixels that fall in each target pixel.
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            // When enlarging, the range would often be empty, so it takes at least one pixel: 2
            // pixels drawn 5 wide read columns 0, 0, 0, 1, 1. When shrinking 10 to 4, the first
            // two targets average columns 0-1 and 2-4.
            int sx0 = tx * src.w_ / w, sx1 = std::max(sx0 + 1, (tx + 1) * src.w_ / w);
            int sy0 = ty * src.h_ / h, sy1 = std::max(sy0 + 1, (ty + 1) * src.h_ / h);
            double r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    Rgba c = src.get(sx, sy);
                    // Weighting by alpha keeps the hidden colour of transparent pixels out of the
                    // average, while alpha itself is averaged over all n. One opaque red and one
                    // transparent pixel give pure red at alpha 128.
                    r += c.r * c.a; g += c.g * c.a; b += c.b * c.a; a += c.a;
                    ++n;
                }
            if (a <= 0) continue;
            blend(x + tx, y + ty, Rgba(clampByte(r / a), clampByte(g / a), clampByte(b / a), clampByte(a / n)));
        }
}

IRect Canvas::opaqueBounds() const {
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (px_[(size_t(y) * w_ + x) * 4 + 3]) {
                x0 = std::min(x0, x); x1 = std::max(x1, x);
                y0 = std::min(y0, y); y1 = std::max(y1, y);
            }
    // Nothing visible: x1 never left -1, and the result is an empty rectangle at the origin.
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Canvas Canvas::crop(IRect r) const {
    Canvas out(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) out.set(x, y, get(r.x + x, r.y + y));
    return out;
}

// Width and height change places. The bottom left pixel (0, h - 1) lands at the top left.
Canvas Canvas::rotatedCW() const {
    // Stored pixel (sx, sy) is upright pixel (sy, h - 1 - sx).
    Canvas out(h_, w_);
    for (int sy = 0; sy < out.h_; ++sy)
        for (int sx = 0; sx < out.w_; ++sx) out.set(sx, sy, get(sy, h_ - 1 - sx));
    return out;
}

Canvas Canvas::flippedX() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) out.set(x, y, get(w_ - 1 - x, y));
    return out;
}

Canvas Canvas::greyed() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            Rgba c = get(x, y);
            int l = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
            // Flattens the contrast and lifts the dark end: 0 becomes 20 and 255 becomes 211.
            l = l * 3 / 4 + 20;
            out.set(x, y, Rgba(l, l, l, c.a));
        }
    return out;
}

void Canvas::savePng(const std::string& path) const {
    // A global of the image library, so the setting also holds for later PNG writes in the
    // process.
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(path.c_str(), w_, h_, 4, px_.data(), w_ * 4))
        throw std::runtime_error("cannot write image " + path);
}

void Canvas::saveJpg(const std::string& path, int quality) const {
    std::vector<uint8_t> rgb(size_t(w_) * h_ * 3);
    for (size_t i = 0, j = 0; i < px_.size(); i += 4, j += 3) {
        double a = px_[i + 3] / 255.0;  // flatten onto black
        rgb[j] = uint8_t(px_[i] * a);
        rgb[j + 1] = uint8_t(px_[i + 1] * a);
        rgb[j + 2] = uint8_t(px_[i + 2] * a);
    }
    if (!stbi_write_jpg(path.c_str(), w_, h_, 3, rgb.data(), quality))
        throw std::runtime_error("cannot write image " + path);
}

Canvas Canvas::load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // Asking for four channels makes the library expand any file to RGBA, which the copy of w * h
    // * 4 bytes relies on; n only receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) throw std::runtime_error("cannot read image " + path);
    Canvas out(w, h);
    std::copy(data, data + size_t(w) * h * 4, out.px_.begin());
    stbi_image_free(data);
    return out;
}
