#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    Rgba() = default;
    constexpr Rgba(int r_, int g_, int b_, int a_ = 255)
        : r(uint8_t(r_)), g(uint8_t(g_)), b(uint8_t(b_)), a(uint8_t(a_)) {}
    Rgba withAlpha(int a_) const { return Rgba(r, g, b, a_); }
    Rgba scaled(double f) const;          // darker (< 1) or lighter (> 1)
    Rgba mix(Rgba o, double t) const;     // t = 0 gives this, 1 gives o
    static Rgba hex(uint32_t rgb, int a = 255) {
        return Rgba(int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255, a);
    }
};

struct Pt {
    double x = 0, y = 0;
};

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// RGBA picture with anti-aliased drawing, straight (not premultiplied) alpha.
class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Rgba fill = Rgba(0, 0, 0, 0));

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba c);
    // Paint colour c over pixel (x, y) with the given coverage (0..1).
    void blend(int x, int y, Rgba c, double coverage = 1.0);
    const std::vector<uint8_t>& pixels() const { return px_; }

    void clear(Rgba c);
    void fillRect(double x, double y, double w, double h, Rgba c);
    void gradientRect(double x, double y, double w, double h, Rgba top, Rgba bottom);
    void roundRect(double x, double y, double w, double h, double r, Rgba c);
    void roundRectGradient(double x, double y, double w, double h, double r, Rgba top, Rgba bottom);
    void roundRectStroke(double x, double y, double w, double h, double r, double thick, Rgba c);
    void circle(double cx, double cy, double r, Rgba c);
    void ring(double cx, double cy, double r, double thick, Rgba c);
    void ellipse(double cx, double cy, double rx, double ry, Rgba c);
    void line(double x0, double y0, double x1, double y1, double thick, Rgba c);
    void polygon(const std::vector<Pt>& pts, Rgba c);
    void glow(double cx, double cy, double r, Rgba c);   // soft radial fade
    void star(double cx, double cy, double rOuter, double rInner, Rgba c);
    // Alpha-composite src with its top-left at (x, y), optionally tinted by alpha factor.
    void draw(const Canvas& src, int x, int y, double alpha = 1.0);
    void drawScaled(const Canvas& src, int x, int y, int w, int h);

    IRect opaqueBounds() const;  // smallest rectangle holding every non-transparent pixel
    Canvas crop(IRect r) const;
    Canvas rotatedCW() const;     // turned 90 degrees clockwise
    Canvas flippedX() const;
    Canvas greyed() const;

    void savePng(const std::string& path) const;
    void saveJpg(const std::string& path, int quality = 90) const;  // alpha dropped
    static Canvas load(const std::string& path);  // PNG or JPEG

private:
    template <class Cov>
    void shade(double x0, double y0, double x1, double y1, Rgba c, Cov cov);
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};
