/*
 * Paints the battle backgrounds in layers (sky, distant hills, ground) plus the map, menu, title
 * and opening pictures. Each battle layer takes its colours from palette and its layout from seeds
 * based on the map number, so the layers of a map match. Layers that repeat sideways use ridge for
 * outlines and wrapped for single shapes, so that the left and right edges join.
 */
#include "tools/assetgen/MapArt.h"

#include <cmath>

#include "tools/assetgen/Rng.h"

namespace {
constexpr double kPi = 3.141592653589793;

struct Palette {
    // palette fills these by position, so a change of order here must be made in each of its rows
    // too.
    Rgba skyTop, skyBottom, far, near, groundTop, ground, road, accent;
};

Palette palette(int map) {
    switch (map) {
        case 1: return {Rgba(90, 160, 235), Rgba(200, 230, 250), Rgba(120, 160, 170), Rgba(70, 130, 80),
                        Rgba(90, 170, 70), Rgba(110, 140, 60), Rgba(180, 150, 100), Rgba(240, 240, 250)};
        case 2: return {Rgba(60, 50, 110), Rgba(250, 160, 90), Rgba(110, 70, 110), Rgba(80, 60, 70),
                        Rgba(150, 120, 60), Rgba(120, 90, 55), Rgba(190, 150, 100), Rgba(255, 200, 120)};
        case 3: return {Rgba(140, 160, 190), Rgba(225, 232, 240), Rgba(170, 185, 205), Rgba(120, 140, 160),
                        Rgba(235, 240, 248), Rgba(200, 210, 222), Rgba(170, 160, 150), Rgba(255, 255, 255)};
        default: return {Rgba(110, 170, 220), Rgba(250, 230, 180), Rgba(200, 150, 100), Rgba(170, 120, 70),
                         Rgba(220, 180, 110), Rgba(190, 150, 90), Rgba(160, 120, 80), Rgba(255, 250, 220)};
    }
}

// A periodic ridge: sum of sines with whole cycles across the period.
double ridge(double x, double period, uint64_t seed, int octaves) {
    Rng r(seed);
    double v = 0;
    for (int k = 1; k <= octaves; ++k) {
        int cycles = k * 2 + r.irange(0, 2);
        v += std::sin(2 * kPi * cycles * x / period + r.range(0, 6.28)) / k;
    }
    return v;
}

// Draws a shape at x and one period to either side so a tile has no seam.
template <class F>
void wrapped(double period, F f) {
    // One copy to either side is enough as long as the shape is narrower than the period.
    for (int k = -1; k <= 1; ++k) f(k * period);
}
}  // namespace

Canvas MapArt::sky(int map) {
    Palette p = palette(map);
    Canvas c(512, 540);
    c.gradientRect(0, 0, 512, 540, p.skyTop, p.skyBottom);
    // Neither glow is wrapped: centre and radius keep both clear of the tile's edges, here x 140
    // to 460.
    if (map == 2) c.glow(300, 380, 160, Rgba(255, 220, 150, 200));
    if (map == 4) c.glow(120, 90, 80, Rgba(255, 250, 210, 230));
    Rng r(uint64_t(map) * 13);
    for (int k = 0; k < 7; ++k) {
        double x = r.range(0, 512), y = r.range(40, 260), s = r.range(20, 40);
        wrapped(512, [&](double o) {
            for (int b = 0; b < 5; ++b) c.circle(x + o + b * s * 0.8, y + (b % 2 ? -s * 0.3 : 0), s, p.accent.withAlpha(150));
        });
    }
    return c;
}

Canvas MapArt::distant(int map) {
    Palette p = palette(map);
    const int W = 1024;
    Canvas c(W, 540);
    for (int x = 0; x < W; ++x) {
        double far = 250 + 45 * ridge(x, W, uint64_t(map) * 7 + 1, 4);
        double nearY = 320 + 30 * ridge(x, W, uint64_t(map) * 7 + 2, 3);
        for (int y = int(far); y < 540; ++y) {
            Rgba col = p.far.mix(p.skyBottom, 0.25);
            if (map == 3 && y < far + 18) col = Rgba(250, 252, 255);
            c.set(x, y, col);
        }
        // Painted after the far hills, so the near ridge covers their lower part in the same
        // column.
        for (int y = int(nearY); y < 540; ++y) c.set(x, y, p.near.mix(p.far, 0.3 * (1 - (y - nearY) / 200.0)));
    }
    // A far town wall with a pagoda.
    Rng r(uint64_t(map) * 31);
    double tx = r.range(100, 900);
    wrapped(W, [&](double o) {
        double x = tx + o;
        c.fillRect(x - 90, 300, 180, 40, p.near.scaled(0.75));
        for (int k = 0; k < 9; ++k) c.fillRect(x - 90 + k * 20, 292, 10, 10, p.near.scaled(0.75));
        c.fillRect(x - 14, 250, 28, 50, p.near.scaled(0.7));
        // Three roofs, each 16 higher than the one below and 5 narrower on either side, with half
        // widths of 30, 25 and 20.
        for (int k = 0; k < 3; ++k) c.polygon({{x - 30 + k * 5, 262.0 - k * 16}, {x, 246.0 - k * 16}, {x + 30 - k * 5, 262.0 - k * 16}}, p.near.scaled(0.6));
    });
    return c;
}

Canvas MapArt::ground(int map) {
    Palette p = palette(map);
    const int P = 1024;
    Canvas c(P + 2, 540);
    Rng r(uint64_t(map) * 101);
    struct Stone { double x, y, s; };
    std::vector<Stone> stones;
    for (int k = 0; k < 60; ++k) stones.push_back({r.range(0, P), r.range(350, 530), r.range(3, 8)});
    for (int x = 0; x < P + 2; ++x) {
        // Column 1 is position 0 of the period. Column 0 gives 1023 and column 1025 gives 0, so
        // each border column equals the one beyond the opposite edge.
        double px = std::fmod(x - 1 + P, double(P));  // columns 0 and P+1 repeat the far side
        double top = 318 + 8 * ridge(px, P, uint64_t(map) * 5 + 3, 3);
        for (int y = int(top); y < 540; ++y) {
            double d = y - top;
            // The top edge stays within about 15 of 318, so the 14 rows of grass end before the
            // road starts at 352.
            Rgba col = d < 14 ? p.groundTop : p.ground.scaled(1.0 - 0.15 * (y - 340) / 200.0);
            // 48 is a whole number of ripples across the period, which keeps the road seamless.
            if (y >= 352 && y <= 470) col = p.road.scaled(0.95 + 0.05 * std::sin(2 * kPi * 48 * px / P + y * 0.3));
            if (y == 352 || y == 470) col = p.road.scaled(0.75);
            c.set(x, y, col);
        }
        for (int y = int(top) - 6; y < int(top); ++y)
            if (std::fmod(px, 8.0) < 3) c.set(x, y, p.groundTop.scaled(0.85));  // 8 divides the period
    }
    for (auto& s : stones)
        for (double o : {-1.0 * P, 0.0, 1.0 * P}) c.ellipse(s.x + o + 1, s.y, s.s * 1.5, s.s, p.ground.scaled(0.7));
    return c;
}

Canvas MapArt::chapterMap() {
    const int W = 960, H = 540;
    Canvas c(W, H, Rgba(120, 170, 90));
    Rng r(5);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double v = 0.08 * std::sin(2 * kPi * 3 * x / W + y * 0.02) + 0.06 * std::sin(2 * kPi * 7 * x / W + y * 0.05);
            c.set(x, y, Rgba(120, 170, 90).scaled(1 + v));
        }
    // A river and hills, wrapped at the sides so chapters join.
    for (int x = 0; x < W; ++x) {
        double yy = 440 + 25 * std::sin(2 * kPi * x / W * 2);
        c.fillRect(x, yy, 1, 22, Rgba(80, 150, 210));
    }
    for (int k = 0; k < 9; ++k) {
        double x = r.range(0, W), y = r.range(60, 380);
        wrapped(W, [&](double o) {
            c.polygon({{x + o - 40, y + 20}, {x + o, y - 30}, {x + o + 40, y + 20}}, Rgba(100, 120, 80));
            // The snow cap is 12 wide on each side at 16 below the peak, where the hill is 12.8,
            // so it stays inside the outline.
            c.polygon({{x + o - 12, y - 14}, {x + o, y - 30}, {x + o + 12, y - 14}}, Rgba(240, 240, 240));
        });
    }
    for (int k = 0; k < 30; ++k) {
        double x = r.range(0, W), y = r.range(20, 520);
        wrapped(W, [&](double o) {
            c.circle(x + o, y, 9, Rgba(50, 110, 50));
            c.fillRect(x + o - 1.5, y + 6, 3, 8, Rgba(100, 70, 40));
        });
    }
    return c;
}

Canvas MapArt::menuBackdrop() {
    Canvas c(1280, 720);
    c.gradientRect(0, 0, 1280, 720, Rgba(120, 40, 30), Rgba(40, 15, 15));
    for (int k = 0; k < 7; ++k) {
        double x = 90 + k * 183;
        c.gradientRect(x - 22, 80, 44, 640, Rgba(190, 50, 40), Rgba(110, 30, 25));
        c.fillRect(x - 28, 80, 56, 16, Rgba(220, 170, 60));
    }
    // The beam and the floor are painted after the pillars and cover their upper and lower ends.
    c.gradientRect(0, 0, 1280, 90, Rgba(60, 30, 20), Rgba(90, 45, 25));
    for (int x = 0; x < 1280; x += 40) c.polygon({{double(x), 90}, {x + 20.0, 110}, {x + 40.0, 90}}, Rgba(200, 150, 50));
    c.gradientRect(0, 600, 1280, 120, Rgba(80, 50, 35), Rgba(50, 30, 20));
    return c;
}

Canvas MapArt::titleArt() {
    Canvas c(1280, 720);
    c.gradientRect(0, 0, 1280, 720, Rgba(40, 30, 70), Rgba(230, 120, 60));
    c.glow(900, 420, 260, Rgba(255, 220, 140, 220));
    for (int x = 0; x < 1280; ++x) {
        // The seeds are fixed, so the skyline keeps its shape and the fortress placed by hand
        // below still sits on it.
        double m = 470 + 60 * ridge(x, 1280, 3, 4);
        c.fillRect(x, m, 1, 720 - m, Rgba(60, 40, 60));
        double h = 560 + 30 * ridge(x, 1280, 9, 3);
        c.fillRect(x, h, 1, 720 - h, Rgba(30, 20, 30));
    }
    // A fortress on the ridge.
    c.fillRect(760, 400, 300, 170, Rgba(30, 20, 30));
    for (int k = 0; k < 15; ++k) c.fillRect(760 + k * 20, 388, 12, 14, Rgba(30, 20, 30));
    c.polygon({{840, 400}, {910, 330}, {980, 400}}, Rgba(30, 20, 30));
    return c;
}

Canvas MapArt::openingCard() {
    Canvas c(1280, 662);
    c.gradientRect(0, 0, 1280, 662, Rgba(60, 20, 15), Rgba(20, 8, 8));
    c.glow(640, 330, 500, Rgba(200, 80, 40, 160));
    // Rows of spears of a marching army.
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 40; ++k) {
            // Each row shifts by 17, half the spacing of 34, so its spears stand between those of
            // the row behind. Forty per row run past the right edge, leaving no gap there.
            double x = k * 34 + row * 17, y = 420 + row * 50;
            c.line(x, y, x + 6, y - 110, 3, Rgba(20, 10, 10));
            c.polygon({{x + 6, y - 122}, {x + 2, y - 108}, {x + 10, y - 108}}, Rgba(20, 10, 10));
            c.circle(x, y, 14, Rgba(20, 10, 10));
        }
    return c;
}
