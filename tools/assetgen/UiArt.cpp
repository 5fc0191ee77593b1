/*
 * Draws the interface pictures from simple shapes: buttons, panels, plates, icons, arrows, bars,
 * frames and glows. Each builder creates its own canvas, paints from back to front and returns it,
 * so later calls cover earlier ones and their order matters. Text goes through caption() to the
 * shared painter tp_, and pictograms go through drawSymbol(), which paints onto a canvas the
 * caller owns. Shapes are mostly given as fractions of the requested size, while rims and margins
 * are often fixed pixel counts.
 */
#include "tools/assetgen/UiArt.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
const Rgba kInk(45, 28, 18);
const Rgba kGold(255, 206, 70);
}  // namespace

// The outline grows with the text: size 36 gets 3 pixels, and the lower limit keeps 1 pixel for
// sizes under 12, where the integer division gives 0.
Canvas UiArt::caption(const std::string& text, int size, Rgba top, Rgba bottom, Rgba outline) {
    TextStyle st;
    st.top = top;
    st.bottom = bottom;
    st.outline = outline;
    st.outlineWidth = std::max(1, size / 12);
    return tp_.text(text, size, st);
}

// Both states put the face at the same 4 pixel inset, so swapping the focused picture for the
// plain one does not move or resize the button. The margin around the face holds the focus glow.
// An empty cap leaves the face blank.
Canvas UiArt::button(int w, int h, const std::string& cap, bool focused, Rgba base, int captionLeft) {
    Canvas c(w, h);
    // The corner radius follows the height up to a limit: 40 high gives 14, 60 high would give 21
    // and is held at 16.
    double r = std::min(h * 0.35, 16.0);
    // Five thin strokes, each 0.6 further in, with alpha 70, 105, 140, 175 and 210, so the glow
    // gets stronger towards the face.
    if (focused) {
        for (int k = 0; k < 5; ++k)
            c.roundRectStroke(k * 0.6, k * 0.6, w - k * 1.2, h - k * 1.2, r, 1.2, kGold.withAlpha(70 + 35 * k));
        c.roundRectGradient(4, 4, w - 8, h - 8, r - 3, base.scaled(1.55), base.scaled(1.05));
        c.roundRectStroke(4, 4, w - 8, h - 8, r - 3, 3, Rgba(255, 240, 160));
    } else {
        c.roundRectGradient(4, 4, w - 8, h - 8, r - 3, base.scaled(1.1), base.scaled(0.6));
        c.roundRectStroke(4, 4, w - 8, h - 8, r - 3, 2.5, kInk);
    }
    // A pale strip over the upper third of the face, painted before the caption so that it does
    // not wash out the text.
    c.roundRect(10, 7, w - 20, (h - 14) * 0.35, r * 0.5, Rgba(255, 255, 255, focused ? 70 : 35));
    if (!cap.empty()) {
        // Starts from the height, for example 25 for a 60 high button. The loop below then shrinks
        // a caption that is too wide one size at a time and stops at 8, even if the text is still
        // wider than the room.
        int size = std::max(10, int(h * 0.42));
        Canvas t = caption(cap, size, focused ? Rgba(255, 255, 230) : Rgba(250, 235, 200),
                           focused ? Rgba(255, 230, 120) : Rgba(220, 190, 140));
        // A positive captionLeft keeps the part to its left free of text. For w = 160 the room is
        // 144 without it and 102 with captionLeft = 50.
        const int left = captionLeft > 0 ? captionLeft : 8, room = w - 8 - left;
        while (t.width() > room && size > 8) t = caption(cap, --size, Rgba(250, 235, 200), Rgba(220, 190, 140));
        // Centres in the remaining room or in the whole button. An 80 wide caption at w = 160
        // starts at 50 + 11 = 61 with captionLeft = 50, and at 40 without.
        const int x = captionLeft > 0 ? left + (room - t.width()) / 2 : (w - t.width()) / 2;
        c.draw(t, x, (h - t.height()) / 2);
    }
    return c;
}

Canvas UiArt::disabledButton(int w, int h, const std::string& cap) {
    // The greying is applied to the finished picture, so it covers the caption and the rim, which
    // the grey base colour alone would not change.
    return button(w, h, cap, false, Rgba(120, 120, 120)).greyed();
}

// The disc has the same outer radius, 0.8 of the half size, in both states; the space beyond it is
// used by the glow when focused. At size 100 the disc radius is 40 and the symbol gets 22.5.
Canvas UiArt::roundButton(int size, Symbol s, bool focused, Rgba base) {
    Canvas c(size, size);
    double m = size / 2.0;
    if (focused) {
        c.glow(m, m, m, kGold.withAlpha(230));
        c.circle(m, m, m * 0.8, Rgba(255, 240, 170));
        c.circle(m, m, m * 0.72, base.scaled(1.5));
    } else {
        c.circle(m, m, m * 0.8, kInk);
        c.circle(m, m, m * 0.74, base);
    }
    // The highlight comes before the symbol, so it tints the disc and not the sign on it.
    c.circle(m, m - m * 0.2, m * 0.5, Rgba(255, 255, 255, 30));
    drawSymbol(c, m, m, m * 0.45, s);
    return c;
}

// Draws a nine-slice picture. sl is the stretchable centre, and what lies around it forms the
// fixed border cells, so all decoration has to fit outside sl. A 60x60 panel with sl = {20, 20,
// 20, 20} has 20 pixel cells on every side.
Canvas UiArt::panel(int w, int h, IRect sl, Rgba fill, Rgba border) {
    Canvas c(w, h);
    int L = sl.x, T = sl.y, R = w - (sl.x + sl.w), B = h - (sl.y + sl.h);
    // The narrowest side decides for all four. With 20 pixel cells the band is 6 wide and the line
    // inside it covers pixels 8 and 9; cells of at least 6 pixels hold both band and line.
    int bw = std::max(2, std::min({L, R, T, B}) / 3);  // border band, inside every side's cells
    c.fillRect(0, 0, w, h, fill);
    // Edge bands are uniform along their side so they tile.
    c.fillRect(0, 0, w, bw, border);
    c.fillRect(0, h - bw, w, bw, border);
    c.fillRect(0, 0, bw, h, border);
    c.fillRect(w - bw, 0, bw, h, border);
    Rgba line = border.scaled(1.5);
    c.fillRect(0, bw + 2, w, 2, line);
    // The 4 is the 2 pixel gap plus the 2 pixel line, which mirrors the top: at h = 60 with a 6
    // pixel band the line covers rows 50 and 51.
    c.fillRect(0, h - bw - 4, w, 2, line);
    c.fillRect(bw + 2, 0, 2, h, line);
    c.fillRect(w - bw - 4, 0, 2, h, line);
    // Corner studs stay inside their corner cells.
    auto stud = [&](double x, double y, double r) {
        c.circle(x, y, r + 1.5, kInk);
        c.circle(x, y, r, kGold);
    };
    // 20 pixel cells give radius 4, or 5.5 with the ink rim, around a centre 10 pixels from each
    // edge. The studs come last, so they lie on top of the crossing border lines.
    double r = std::max(1.5, std::min({L, R, T, B}) / 4.0 - 1);
    stud(L / 2.0, T / 2.0, r);
    stud(w - R / 2.0, T / 2.0, r);
    stud(L / 2.0, h - B / 2.0, r);
    stud(w - R / 2.0, h - B / 2.0, r);
    return c;
}

// The two nested shapes leave a 2 pixel ink rim. An empty cap gives a bare plate.
Canvas UiArt::plate(int w, int h, Rgba base, const std::string& cap) {
    Canvas c(w, h);
    c.roundRect(0, 0, w, h, h * 0.45, kInk);
    c.roundRectGradient(2, 2, w - 4, h - 4, h * 0.4, base.scaled(1.3), base.scaled(0.8));
    if (!cap.empty()) {
        // A 30 high plate starts at size 16. The loop below shrinks the text until 4 pixels stay
        // free on each side, but goes no lower than size 8.
        int size = std::max(9, int(h * 0.55));
        Canvas t = caption(cap, size, Rgba(255, 245, 210), Rgba(240, 200, 120));
        while (t.width() > w - 8 && size > 8) t = caption(cap, --size, Rgba(255, 245, 210), Rgba(240, 200, 120));
        c.draw(t, (w - t.width()) / 2, (h - t.height()) / 2);
    }
    return c;
}

// Without framed the symbol stands on an empty canvas and bg has no effect.
Canvas UiArt::icon(int w, int h, Symbol s, Rgba bg, bool framed) {
    Canvas c(w, h);
    double r = std::min(w, h) * 0.16;
    if (framed) {
        c.roundRect(0, 0, w, h, r, kInk);
        c.roundRectGradient(2, 2, w - 4, h - 4, r - 1, bg.scaled(1.35), bg.scaled(0.75));
        c.roundRectStroke(2, 2, w - 4, h - 4, r - 1, 2, Rgba(230, 190, 100));
    }
    // The smaller side sets the radius, so the symbol stays undistorted in an oblong icon: 96x64
    // gives about 21. symbol() uses 0.45 instead, as it has no frame to leave room for.
    drawSymbol(c, w / 2.0, h / 2.0, std::min(w, h) * 0.33, s);
    return c;
}

Canvas UiArt::symbol(int w, int h, Symbol s) {
    Canvas c(w, h);
    drawSymbol(c, w / 2.0, h / 2.0, std::min(w, h) * 0.45, s);
    return c;
}

// The shape is defined once, pointing right in a unit square, and turned for the other directions.
// Any dir other than Left, Down or Up gives the right arrow.
Canvas UiArt::arrow(int w, int h, Symbol dir, Rgba col) {
    Canvas c(w, h);
    std::vector<Pt> right = {{0.1, 0.3}, {0.5, 0.3}, {0.5, 0.08}, {0.95, 0.5}, {0.5, 0.92}, {0.5, 0.7}, {0.1, 0.7}};
    std::vector<Pt> pts, out;
    for (auto p : right) {
        Pt q = p;
        // Left mirrors x, Down swaps the axes, and Up swaps and mirrors. The tip (0.95, 0.5) goes
        // to (0.05, 0.5), (0.5, 0.95) and (0.5, 0.05). The arrow is symmetric about its axis, so
        // the swap does not distort it.
        if (dir == Symbol::Left) q = {1 - p.x, p.y};
        if (dir == Symbol::Down) q = {p.y, p.x};
        if (dir == Symbol::Up) q = {p.y, 1 - p.x};
        pts.push_back({q.x * w, q.y * h});
    }
    double cx = w / 2.0, cy = h / 2.0;
    // The outline is the same shape enlarged about the centre, so it is thickest at far points. At
    // w = 100 the tip moves from 95 to 98.6, still inside the canvas.
    for (auto p : pts) out.push_back({cx + (p.x - cx) * 1.08, cy + (p.y - cy) * 1.08});
    c.polygon(out, kInk);
    c.polygon(pts, col);
    return c;
}

// Each row has a single colour, so the bar can be cut or stretched sideways without a visible
// change.
Canvas UiArt::bar(int w, int h, Rgba top, Rgba bottom) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        // t runs from 0 in the first row to 1 in the last; a bar one row high would divide by zero
        // and takes the top colour instead.
        double t = h > 1 ? double(y) / (h - 1) : 0;
        Rgba col = top.mix(bottom, t);
        // Dark outer rows and a light second row give the bar an edge and a highlight.
        if (y == 0 || y == h - 1) col = col.scaled(0.6);
        if (y == 1) col = col.scaled(1.35);
        for (int x = 0; x < w; ++x) c.set(x, y, col);
    }
    return c;
}

// Only the border is painted. The ink stroke is 2 pixels thicker than the coloured one, 6 against
// 4 for t = 4, so a dark edge remains beside the colour.
Canvas UiArt::frame(int w, int h, Rgba col, int t) {
    Canvas c(w, h);
    c.roundRectStroke(0, 0, w, h, t * 1.5, t + 2, kInk);
    c.roundRectStroke(1, 1, w - 2, h - 2, t * 1.5, t, col);
    return c;
}

Canvas UiArt::glowDisc(int size, Rgba col) {
    Canvas c(size, size);
    c.glow(size / 2.0, size / 2.0, size / 2.0, col);
    return c;
}

// The square of side clear in the middle gets alpha 0. clear must be smaller than size, because
// the width of the border between them is a divisor.
Canvas UiArt::vignette(int size, int clear, Rgba col) {
    Canvas c(size, size);
    double m = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the clear centre square, as a fraction of the border.
            double dx = std::max(0.0, std::abs(x + 0.5 - m) - clear / 2.0);
            // Half a pixel is added to measure from pixel centres, which makes opposite edges
            // match.
            double dy = std::max(0.0, std::abs(y + 0.5 - m) - clear / 2.0);
            // Taking the larger distance gives square contours instead of round ones.
            double t = std::min(1.0, std::max(dx, dy) / (m - clear / 2.0));
            // Squaring makes the fade start gently. With size 100 and clear 40, the pixel (5, 50)
            // is 24.5 into a border of 30, so t is about 0.82 and alpha is 170.
            c.set(x, y, col.withAlpha(int(255 * t * t)));
        }
    return c;
}

// Paints s around the centre (x, y) with nominal radius r. Some shapes reach past r: outlined
// circles by 1.5 pixels, stars to 1.1 r. Callers therefore pass less than half the canvas;
// symbol() on 60x60 passes 27, which leaves 3 pixels. Several strokes have fixed pixel widths and
// look relatively thicker at small sizes.
void UiArt::drawSymbol(Canvas& c, double x, double y, double r, Symbol s) {
    auto outlineCircle = [&](double cx, double cy, double rr, Rgba col) {
        c.circle(cx, cy, rr + 1.5, kInk);
        c.circle(cx, cy, rr, col);
    };
    switch (s) {
        case Symbol::None: break;
        case Symbol::Coin:
            outlineCircle(x, y, r, Rgba(250, 200, 50));
            // The darker inner disc leaves a bright rim a quarter of the radius wide.
            c.circle(x, y, r * 0.75, Rgba(230, 170, 30));
            c.fillRect(x - r * 0.25, y - r * 0.25, r * 0.5, r * 0.5, kInk);
            break;
        case Symbol::Jade:
            outlineCircle(x, y, r, Rgba(80, 200, 130));
            c.circle(x, y, r * 0.38, kInk);
            c.circle(x, y, r * 0.3, Rgba(0, 0, 0, 0));
            c.ring(x, y, r * 0.7, r * 0.12, Rgba(180, 255, 210));
            break;
        case Symbol::Star:
            c.star(x, y + r * 0.05, r * 1.1, r * 0.5, kInk);
            c.star(x, y + r * 0.05, r * 0.95, r * 0.42, Rgba(255, 215, 40));
            break;
        case Symbol::StarEmpty:
            // Same geometry as Star with a dull fill, so an empty star and a full one cover the
            // same pixels and can be exchanged in place.
            c.star(x, y + r * 0.05, r * 1.1, r * 0.5, kInk);
            c.star(x, y + r * 0.05, r * 0.95, r * 0.42, Rgba(110, 100, 90));
            break;
        case Symbol::Lock:
            // The shackle is a full ring; the body is painted afterwards and hides its lower part.
            c.ring(x, y - r * 0.35, r * 0.45, r * 0.22, kInk);
            c.ring(x, y - r * 0.35, r * 0.45, r * 0.12, Rgba(200, 200, 210));
            c.roundRect(x - r * 0.75, y - r * 0.2, r * 1.5, r * 1.2, r * 0.15, kInk);
            c.roundRectGradient(x - r * 0.65, y - r * 0.1, r * 1.3, r * 1.0, r * 0.1, Rgba(250, 210, 80), Rgba(190, 130, 30));
            c.circle(x, y + r * 0.3, r * 0.15, kInk);
            break;
        case Symbol::Clock:
            outlineCircle(x, y, r, Rgba(245, 240, 225));
            c.line(x, y, x, y - r * 0.7, 2.5, kInk);
            c.line(x, y, x + r * 0.5, y, 2.5, kInk);
            break;
        case Symbol::Flag:
            c.line(x - r * 0.6, y + r, x - r * 0.6, y - r, 3, kInk);
            c.polygon({{x - r * 0.55, y - r}, {x + r, y - r * 0.55}, {x - r * 0.55, y - r * 0.05}}, Rgba(220, 50, 40));
            break;
        case Symbol::Heart:
            // Two discs and a triangle in one colour merge into a single outline, so changing one
            // colour alone would show the seams.
            c.circle(x - r * 0.45, y - r * 0.2, r * 0.5, Rgba(230, 40, 60));
            c.circle(x + r * 0.45, y - r * 0.2, r * 0.5, Rgba(230, 40, 60));
            c.polygon({{x - r * 0.93, y}, {x + r * 0.93, y}, {x, y + r}}, Rgba(230, 40, 60));
            break;
        case Symbol::Sword:
            c.line(x - r * 0.7, y + r * 0.7, x + r * 0.8, y - r * 0.8, r * 0.28, kInk);
            c.line(x - r * 0.6, y + r * 0.6, x + r * 0.8, y - r * 0.8, r * 0.18, Rgba(220, 225, 240));
            // The guard crosses the blade at a right angle, with its middle at (-0.4 r, 0.4 r) on
            // the blade's line.
            c.line(x - r * 0.7, y + r * 0.1, x - r * 0.1, y + r * 0.7, r * 0.2, Rgba(200, 150, 40));
            break;
        case Symbol::Spear:
            c.line(x - r, y + r, x + r * 0.6, y - r * 0.6, r * 0.16, Rgba(140, 90, 50));
            c.polygon({{x + r, y - r}, {x + r * 0.35, y - r * 0.65}, {x + r * 0.65, y - r * 0.35}}, Rgba(225, 230, 240));
            // The red dot covers the joint where the shaft meets the head.
            c.circle(x + r * 0.45, y - r * 0.45, r * 0.15, Rgba(220, 40, 40));
            break;
        case Symbol::Bow:
            c.ring(x - r * 0.3, y, r * 0.9, r * 0.18, Rgba(150, 95, 45));
            c.fillRect(x - r * 1.3, y - r, r * 1.0, r * 2, Rgba(0, 0, 0, 0));
            c.line(x - r * 0.3, y - r * 0.9, x - r * 0.3, y + r * 0.9, 1.5, Rgba(240, 240, 240));
            c.line(x - r * 0.6, y, x + r, y, 2, kInk);
            break;
        case Symbol::Shield:
            c.polygon({{x - r * 0.8, y - r * 0.8}, {x + r * 0.8, y - r * 0.8}, {x + r * 0.8, y}, {x, y + r}, {x - r * 0.8, y}}, kInk);
            c.polygon({{x - r * 0.65, y - r * 0.65}, {x + r * 0.65, y - r * 0.65}, {x + r * 0.65, y - r * 0.05}, {x, y + r * 0.8},
                       {x - r * 0.65, y - r * 0.05}},
                      Rgba(70, 120, 200));
            c.circle(x, y - r * 0.1, r * 0.22, Rgba(250, 210, 80));
            break;
        case Symbol::Dice:
            c.roundRect(x - r, y - r, 2 * r, 2 * r, r * 0.3, kInk);
            c.roundRect(x - r * 0.88, y - r * 0.88, r * 1.76, r * 1.76, r * 0.25, Rgba(250, 250, 245));
            // Five pips: four at 0.45 r from the centre along both axes, and one in the middle.
            for (auto d : {Pt{-0.45, -0.45}, Pt{0.45, 0.45}, Pt{0, 0}, Pt{0.45, -0.45}, Pt{-0.45, 0.45}})
                c.circle(x + d.x * r, y + d.y * r, r * 0.16, Rgba(200, 30, 30));
            break;
        case Symbol::SoundOn:
        case Symbol::SoundOff:
            c.polygon({{x - r, y - r * 0.35}, {x - r * 0.45, y - r * 0.35}, {x + r * 0.15, y - r * 0.9}, {x + r * 0.15, y + r * 0.9},
                       {x - r * 0.45, y + r * 0.35}, {x - r, y + r * 0.35}},
                      Rgba(250, 245, 230));
            if (s == Symbol::SoundOn) {
                c.ring(x + r * 0.2, y, r * 0.45, 2.5, Rgba(250, 245, 230));
                c.ring(x + r * 0.2, y, r * 0.8, 2.5, Rgba(250, 245, 230));
                c.fillRect(x - r, y - r, r * 1.2, r * 2, Rgba(0, 0, 0, 0));
            } else {
                // The cross starts at 0.35 r, to the right of the speaker, which ends at 0.15 r.
                c.line(x + r * 0.35, y - r * 0.4, x + r, y + r * 0.4, 3, Rgba(230, 50, 40));
                c.line(x + r * 0.35, y + r * 0.4, x + r, y - r * 0.4, 3, Rgba(230, 50, 40));
            }
            break;
        case Symbol::Bag:
            c.circle(x, y + r * 0.2, r * 0.8, kInk);
            c.circle(x, y + r * 0.2, r * 0.7, Rgba(200, 140, 60));
            c.polygon({{x - r * 0.4, y - r * 0.9}, {x + r * 0.4, y - r * 0.9}, {x + r * 0.2, y - r * 0.4}, {x - r * 0.2, y - r * 0.4}},
                      Rgba(160, 100, 40));
            // Calls itself once for the coin on the bag; the Coin case does not recurse, so the
            // depth ends there.
            drawSymbol(c, x, y + r * 0.25, r * 0.35, Symbol::Coin);
            break;
        case Symbol::Trophy:
            c.polygon({{x - r * 0.7, y - r * 0.8}, {x + r * 0.7, y - r * 0.8}, {x + r * 0.4, y + r * 0.1}, {x - r * 0.4, y + r * 0.1}},
                      Rgba(250, 200, 50));
            c.fillRect(x - r * 0.12, y + r * 0.1, r * 0.24, r * 0.5, Rgba(220, 160, 30));
            c.fillRect(x - r * 0.5, y + r * 0.6, r, r * 0.25, Rgba(180, 120, 30));
            c.ring(x - r * 0.7, y - r * 0.4, r * 0.25, 2, Rgba(250, 200, 50));
            c.ring(x + r * 0.7, y - r * 0.4, r * 0.25, 2, Rgba(250, 200, 50));
            break;
        case Symbol::Gear:
            // Eight spokes, 45 degrees apart, run from the centre to r. The disc of 0.7 r then
            // covers their inner parts and leaves teeth 0.3 r long.
            for (int k = 0; k < 8; ++k) {
                double a = k * kPi / 4;
                c.line(x, y, x + std::cos(a) * r, y + std::sin(a) * r, r * 0.35, Rgba(220, 220, 230));
            }
            c.circle(x, y, r * 0.7, Rgba(220, 220, 230));
            c.circle(x, y, r * 0.3, Rgba(60, 60, 80));
            break;
        case Symbol::Home:
            c.polygon({{x - r, y}, {x, y - r}, {x + r, y}}, Rgba(230, 60, 40));
            c.fillRect(x - r * 0.7, y, r * 1.4, r * 0.9, Rgba(250, 240, 220));
            c.fillRect(x - r * 0.2, y + r * 0.3, r * 0.4, r * 0.6, kInk);
            break;
        case Symbol::Pause:
            c.fillRect(x - r * 0.6, y - r * 0.7, r * 0.4, r * 1.4, Rgba(250, 245, 230));
            c.fillRect(x + r * 0.2, y - r * 0.7, r * 0.4, r * 1.4, Rgba(250, 245, 230));
            break;
        case Symbol::Play:
            // The triangle reaches 0.8 r to the right but only 0.5 r to the left, which keeps its
            // centre of area close to x.
            c.polygon({{x - r * 0.5, y - r * 0.8}, {x + r * 0.8, y}, {x - r * 0.5, y + r * 0.8}}, Rgba(250, 245, 230));
            break;
        case Symbol::Restart:
            c.ring(x, y, r * 0.7, r * 0.25, Rgba(250, 245, 230));
            c.polygon({{x + r * 0.3, y - r * 1.05}, {x + r * 0.95, y - r * 0.6}, {x + r * 0.25, y - r * 0.25}}, Rgba(250, 245, 230));
            break;
        case Symbol::Skull:
            c.circle(x, y - r * 0.15, r * 0.75, Rgba(240, 235, 220));
            c.fillRect(x - r * 0.4, y + r * 0.3, r * 0.8, r * 0.5, Rgba(240, 235, 220));
            c.circle(x - r * 0.3, y - r * 0.15, r * 0.2, kInk);
            c.circle(x + r * 0.3, y - r * 0.15, r * 0.2, kInk);
            break;
        case Symbol::Scroll:
            c.fillRect(x - r * 0.7, y - r * 0.8, r * 1.4, r * 1.6, Rgba(240, 225, 180));
            c.line(x - r * 0.85, y - r * 0.8, x + r * 0.85, y - r * 0.8, r * 0.25, Rgba(150, 90, 40));
            c.line(x - r * 0.85, y + r * 0.8, x + r * 0.85, y + r * 0.8, r * 0.25, Rgba(150, 90, 40));
            // Three text lines at -0.35 r, 0 and 0.35 r from the middle.
            for (int k = 0; k < 3; ++k) c.line(x - r * 0.4, y - r * 0.35 + k * r * 0.35, x + r * 0.4, y - r * 0.35 + k * r * 0.35, 2, kInk);
            break;
        case Symbol::Fire:
            c.ellipse(x, y + r * 0.2, r * 0.7, r * 0.8, Rgba(230, 70, 20));
            // The base of the tip lies at the height where the ellipse is widest, 0.7 r to each
            // side, so the two join without a step.
            c.polygon({{x - r * 0.7, y + r * 0.2}, {x, y - r}, {x + r * 0.7, y + r * 0.2}}, Rgba(230, 70, 20));
            c.ellipse(x, y + r * 0.35, r * 0.4, r * 0.5, Rgba(255, 200, 60));
            break;
        case Symbol::Ice:
            // Each line is a full diameter, so three of them 60 degrees apart make six arms.
            for (int k = 0; k < 3; ++k) {
                double a = k * kPi / 3;
                c.line(x - std::cos(a) * r, y - std::sin(a) * r, x + std::cos(a) * r, y + std::sin(a) * r, r * 0.2,
                       Rgba(170, 230, 255));
            }
            c.circle(x, y, r * 0.25, Rgba(240, 250, 255));
            break;
        case Symbol::Wind:
            for (int k = 0; k < 4; ++k) {
                // Each stroke is lower and shorter than the one before, with half lengths of 0.9,
                // 0.72, 0.54 and 0.36 r, which forms a funnel.
                double yy = y - r * 0.7 + k * r * 0.45, half = r * (0.9 - k * 0.18);
                c.line(x - half, yy, x + half, yy, r * 0.18, Rgba(220, 240, 230));
            }
            break;
        case Symbol::Water:
            c.circle(x, y + r * 0.3, r * 0.6, Rgba(70, 150, 240));
            // The lower corners lie almost exactly on the disc: 0.15 r above its centre, the half
            // chord of a 0.6 r circle is about 0.58 r.
            c.polygon({{x - r * 0.58, y + r * 0.15}, {x, y - r}, {x + r * 0.58, y + r * 0.15}}, Rgba(70, 150, 240));
            c.circle(x - r * 0.2, y + r * 0.3, r * 0.15, Rgba(220, 240, 255));
            break;
        case Symbol::Lightning:
            c.polygon({{x + r * 0.2, y - r}, {x - r * 0.6, y + r * 0.1}, {x - r * 0.05, y + r * 0.1}, {x - r * 0.3, y + r},
                       {x + r * 0.6, y - r * 0.2}, {x + r * 0.05, y - r * 0.2}},
                      Rgba(255, 235, 80));
            break;
        case Symbol::Up: case Symbol::Down: case Symbol::Left: case Symbol::Right: {
            // The arrow is drawn on a canvas of its own and then placed with its top left corner
            // at (x - r, y - r). Sizes and position are cut to whole pixels, so r = 13.5 gives a
            // 27 pixel square.
            Canvas a = arrow(int(r * 2), int(r * 2), s, Rgba(250, 245, 230));
            c.draw(a, int(x - r), int(y - r));
            break;
        }
        case Symbol::Plus:
            c.line(x - r * 0.7, y, x + r * 0.7, y, r * 0.35, Rgba(120, 230, 110));
            c.line(x, y - r * 0.7, x, y + r * 0.7, r * 0.35, Rgba(120, 230, 110));
            break;
        case Symbol::Check:
            // Both strokes share the point (-0.15 r, 0.6 r), which closes the corner of the tick.
            c.line(x - r * 0.7, y, x - r * 0.15, y + r * 0.6, r * 0.3, Rgba(100, 230, 100));
            c.line(x - r * 0.15, y + r * 0.6, x + r * 0.8, y - r * 0.6, r * 0.3, Rgba(100, 230, 100));
            break;
        case Symbol::Potion:
            c.circle(x, y + r * 0.25, r * 0.65, Rgba(230, 60, 90));
            // The neck ends at -0.3 r and the disc begins at -0.4 r, so they overlap and no gap
            // shows.
            c.fillRect(x - r * 0.2, y - r * 0.8, r * 0.4, r * 0.5, Rgba(200, 220, 230));
            break;
        case Symbol::Chest:
            c.roundRect(x - r, y - r * 0.6, r * 2, r * 1.5, r * 0.2, Rgba(150, 85, 35));
            c.fillRect(x - r, y - r * 0.1, r * 2, r * 0.2, Rgba(250, 200, 60));
            // The clasp is painted after the strap because it has to lie on top of it.
            c.fillRect(x - r * 0.15, y - r * 0.25, r * 0.3, r * 0.45, Rgba(250, 220, 90));
            break;
    }
}
