/*
 * Paints effect animations from simple shapes, one transparent canvas per frame, with later shapes
 * covering earlier ones. The frame index becomes a time t: i / n where a cycle has to close
 * without showing its first pose twice, (i + 1) / n where the first frame must already show
 * something and the last must reach full size, and i / (n - 1) where both ends are needed. Many
 * effects reseed the generator with the same number in every frame, so a particle keeps its random
 * traits while t moves it. Adding, removing or reordering random draws therefore changes the look
 * of the whole effect.
 */
#include "tools/assetgen/EffectArt.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Rng.h"

namespace {
constexpr double kPi = 3.141592653589793;

// Draws a jagged line in nine pieces from (x0, y0) to (x1, y1), with random side branches. It
// advances the caller's generator, so whatever the caller draws afterwards depends on the path
// taken here.
void bolt(Canvas& c, double x0, double y0, double x1, double y1, Rng& r, double thick, Rgba col) {
    Pt prev{x0, y0};
    int segs = 9;
    for (int k = 1; k <= segs; ++k) {
        double t = double(k) / segs;
        // Inner joints are pushed sideways by up to 18, but the last one gets no offset, so the
        // bolt ends exactly on the requested point.
        Pt next{x0 + (x1 - x0) * t + (k < segs ? r.range(-18, 18) : 0), y0 + (y1 - y0) * t};
        // The wide faint stroke goes first so the thin bright core stays visible on top of it.
        c.line(prev.x, prev.y, next.x, next.y, thick * 3, col.withAlpha(70));
        c.line(prev.x, prev.y, next.x, next.y, thick, Rgba(250, 250, 255));
        if (r.unit() < 0.3) c.line(next.x, next.y, next.x + r.range(-30, 30), next.y + r.range(10, 40), thick * 0.5, col);
        prev = next;
    }
}
}  // namespace

// Clouds gather for 20 frames, then lightning strikes the ground, and from frame 28 the strike is
// thicker and brighter. These frame numbers are fixed, so n must exceed 20 for a strike to appear
// at all.
Frames EffectArt::thunder(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(200, 380);
        // Seeded by frame number, unlike the steady effects below: the bolt takes a new path in
        // each frame, yet the same one on every run.
        Rng r(1000 + uint64_t(i));
        double gather = std::min(1.0, i / 20.0);
        // As gather goes from 0 to 1, the spacing of the puffs shrinks from 30 to 20 and their
        // alpha rises from 80 to 200.
        for (int k = 0; k < 5; ++k)
            c.circle(100 + (k - 2) * 25 * (1.2 - gather * 0.4), 30 + (k % 2) * 10, 28, Rgba(70, 70, 110, int(80 + 120 * gather)));
        if (i >= 20) {
            bolt(c, 100, 40, 100 + r.range(-10, 10), 372, r, i >= 28 ? 7 : 4, Rgba(140, 170, 255));
            // The glow stays at x = 100 while the bolt may land up to 10 to either side.
            c.glow(100, 372, 70, Rgba(200, 220, 255, i >= 28 ? 240 : 140));
        } else if (i % 6 == 3) {
            // Before the strike, short flickers reach only y = 160, at frames 3, 9 and 15.
            bolt(c, 100, 40, 100 + r.range(-40, 40), 160, r, 2, Rgba(140, 170, 255));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::vertigo(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(90, 44);
        c.ring(45, 22, 30, 2, Rgba(255, 255, 255, 60));
        for (int k = 0; k < 3; ++k) {
            // The stars sit a third of a turn apart and make one full turn in n frames, so the
            // frame after the last would match the first.
            double a = 2 * kPi * (double(i) / n + k / 3.0);
            double x = 45 + 32 * std::cos(a), y = 22 + 10 * std::sin(a);
            // Size follows height on the orbit: 9 at the lowest point, which reads as near, and 5
            // at the highest, which reads as far.
            double s = 7 + 2 * std::sin(a);
            // A slightly larger dark star underneath leaves an outline around the yellow one.
            c.star(x, y, s + 1.5, s * 0.45 + 1, Rgba(80, 50, 10));
            c.star(x, y, s, s * 0.45, Rgba(255, 230, 60));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::chant(int n, Rgba col) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(220, 220);
        double t = double(i) / n;
        c.glow(110, 150, 100, col.withAlpha(int(150 + 60 * std::sin(2 * kPi * t))));
        c.ellipse(110, 200, 90, 18, col.withAlpha(90));
        // The ring moves against the glow: it narrows to 70 while the glow is brightest and widens
        // to 90 while it is dimmest.
        c.ring(110, 200, 80 - 10 * std::sin(2 * kPi * t), 3, col.scaled(1.4));
        Rng r(77);
        for (int k = 0; k < 14; ++k) {
            double x = r.range(40, 180), ph = r.unit();
            // Each mote climbs from y = 210 to 20 and wraps round. With ph = 0.75 and t = 0.5 the
            // sum 1.25 wraps to 0.25, giving y = 162.5.
            double y = 210 - std::fmod(ph + t, 1.0) * 190;
            c.circle(x, y, r.range(2, 4), col.scaled(1.6).withAlpha(220));
        }
        out.push_back(c);
    }
    return out;
}

// Sizes are fractions of w and h, so the fire scales with its canvas. Different seeds give
// differently shaped fires.
Frames EffectArt::flame(int n, int w, int h, double seed) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(w, h);
        double t = double(i) / n;
        // The factor keeps three decimals of the seed: 1.5 becomes 1500, while seeds that differ
        // by less than 0.001 may coincide.
        Rng r{uint64_t(seed * 1000)};
        c.glow(w / 2.0, h * 0.7, w * 0.55, Rgba(255, 120, 20, 120));
        for (int k = 0; k < 18; ++k) {
            double ph = r.unit(), xo = r.range(-0.25, 0.25);
            // Life runs from 0 at the base to 1 at the tip and drives everything else: the puff
            // moves inward, shrinks to radius 2, turns from yellow to red and fades from alpha 230
            // to 92.
            double life = std::fmod(ph + t, 1.0);
            double x = w / 2.0 + xo * w * (1 - life) + std::sin((life + ph) * 8) * w * 0.05;
            double y = h * 0.95 - life * h * 0.85;
            double rad = w * 0.2 * (1 - life) + 2;
            Rgba col = Rgba(255, 240, 120).mix(Rgba(230, 40, 10), life).withAlpha(int(230 * (1 - life * 0.6)));
            c.circle(x, y, rad, col);
        }
        c.ellipse(w / 2.0, h * 0.88, w * 0.22, h * 0.08, Rgba(255, 250, 200, 220));
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::poisonSpray(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(320, 160);
        double t = double(i + 1) / n;
        Rng r(31);
        for (int k = 0; k < 26; ++k) {
            // Multiplying by t limits how far the spray has reached in this frame, so the puffs
            // travel outward together.
            double d = r.unit() * t, spread = r.range(-0.5, 0.5);
            // The sideways offset grows with distance, which gives a cone: at most 60 off the axis
            // at d = 1, and none at the nozzle.
            double x = 10 + d * 290, y = 80 + spread * d * 120;
            c.circle(x, y, 8 + d * 26, Rgba(110, 200, 60, int(170 * (1 - d * 0.5))));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::poisonCloud(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(320, 160);
        double t = double(i) / n;
        Rng r(37);
        for (int k = 0; k < 22; ++k) {
            // A private phase keeps the puffs from drifting in step. Each circles its own spot
            // once per cycle, so the cloud churns without moving away.
            double x = r.range(40, 290), y = r.range(50, 110), ph = r.unit() * 2 * kPi;
            c.circle(x + 6 * std::cos(ph + 2 * kPi * t), y + 4 * std::sin(ph + 2 * kPi * t), r.range(16, 30),
                     Rgba(100, 190, 60, 120));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::poisonMark(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(40, 50);
        double t = double(i) / n;
        for (int k = 0; k < 3; ++k) {
            double life = std::fmod(t + k / 3.0, 1.0);
            // Alpha reaches 0 at the top of the climb, which hides the jump when a bubble wraps
            // back to the bottom.
            c.circle(12 + k * 8, 44 - life * 38, 4 + 3 * life, Rgba(130, 230, 70, int(230 * (1 - life))));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::cyclone(int n, Rgba col) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(180, 280);
        double t = double(i) / n;
        for (int k = 0; k < 14; ++k) {
            double y = 268 - k * 18, rad = 14 + k * 5.5;
            // Each ring up the funnel is 0.7 radians ahead of the one below, so the specks line up
            // as a spiral instead of a column.
            double a = 2 * kPi * t + k * 0.7;
            double cx = 90 + std::sin(k * 0.5 + 2 * kPi * t) * 6;
            c.ellipse(cx, y, rad, 7 + k * 0.6, col.withAlpha(70));
            c.circle(cx + rad * std::cos(a), y + 5 * std::sin(a), 3.5, col.scaled(1.5));
            c.line(cx - rad * 0.8, y, cx + rad * 0.8 * std::cos(a), y + 3, 2, col.scaled(1.3).withAlpha(200));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::waterDragon(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(260, 320);
        double t = double(i) / n;
        c.ellipse(130, 300, 110, 18, Rgba(60, 150, 240, 140));
        for (int k = 0; k < 40; ++k) {
            double s = k / 40.0;
            // The column reaches its full height of 280 at t = 0.625 and then only sways.
            double h = std::min(1.0, t * 1.6) * 280;
            double y = 300 - s * h;
            double x = 130 + std::sin(s * 10 - t * 6) * (80 - s * 40);
            c.circle(x, y, 16 - s * 8, Rgba(60, 150, 240, 200).mix(Rgba(200, 240, 255, 230), s));
        }
        if (t > 0.6) {
            // The head repeats the body's formulas at s = 1, where the swing is 80 - 40 = 40. A
            // change to the body curve has to be made here too, or the head comes off the neck.
            double hx = 130 + std::sin(10 - t * 6) * 40, hy = 300 - std::min(1.0, t * 1.6) * 280;
            c.circle(hx, hy, 14, Rgba(220, 245, 255));
            c.circle(hx + 5, hy - 3, 3, Rgba(20, 40, 90));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::arrowReady(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(140, 140);
        double t = double(i + 1) / n;
        c.glow(70, 70, 30 + 40 * t, Rgba(255, 230, 120, int(120 + 120 * t)));
        for (int k = 0; k < 8; ++k) {
            double a = k * kPi / 4 + t * 2;
            // Sparks spiral inward, ending 8 from the centre at t = 1, while the glow widens to
            // radius 70.
            double d = 60 * (1 - t) + 8;
            c.circle(70 + d * std::cos(a), 70 + d * std::sin(a), 3, Rgba(255, 250, 200));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::arrowLoop(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(140, 140);
        // The radius swings between 60 and 72, near the 70 at which arrowReady ends, so the two
        // can follow each other without a big jump.
        c.glow(70, 70, 66 + 6 * std::sin(2 * kPi * i / n), Rgba(255, 230, 120, 230));
        c.circle(70, 70, 14, Rgba(255, 255, 230));
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::arrowFly(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(220, 48);
        // Streaks start at heights 17, 24 and 31 and meet at (150, 24). Only i % 2 changes between
        // frames, so the flight alternates between two pictures.
        for (int k = 0; k < 6; ++k) c.line(10 + k * 12 + (i % 2) * 6, 24 + (k % 3 - 1) * 7, 150, 24, 2, Rgba(255, 240, 160, 120));
        c.glow(170, 24, 40, Rgba(255, 220, 100, 200));
        c.line(40, 24, 190, 24, 4, Rgba(250, 240, 210));
        c.polygon({{214, 24}, {186, 12}, {186, 36}}, Rgba(255, 255, 240));
        out.push_back(c);
    }
    return out;
}

// Spears shoot up one after another and sink back in the last quarter. n must be at least 2,
// because the time is divided by n - 1.
Frames EffectArt::spears(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(320, 220);
        Rng r(55);
        for (int k = 0; k < 9; ++k) {
            double x = 20 + k * 35 + r.range(-6, 6);
            double delay = r.range(0, 0.35);
            double t = std::clamp((double(i) / (n - 1) - delay) / 0.4, 0.0, 1.0);
            // The sine rises fast and slows near full height. The second factor pulls the spear
            // down again: with n = 20 it applies from frame 16 at 0.8 and falls to 0.2 at frame
            // 19.
            double rise = std::sin(std::min(1.0, t) * kPi * 0.5) * (i > n * 3 / 4 ? 1.0 - (i - n * 0.75) / (n * 0.25) : 1.0);
            double len = rise * r.range(120, 190);
            if (len < 2) continue;
            double lean = r.range(-0.25, 0.25);
            // Lean is measured from the vertical, hence sine for x and cosine for y; the spearhead
            // extends 22 further along the same direction.
            double tx = x + std::sin(lean) * len, ty = 205 - std::cos(lean) * len;
            c.line(x, 205, tx, ty, 5, Rgba(120, 80, 40));
            c.polygon({{tx + std::sin(lean) * 22, ty - std::cos(lean) * 22}, {tx - 6, ty + 2}, {tx + 6, ty + 2}}, Rgba(230, 235, 245));
            c.ellipse(x, 207, 16, 5, Rgba(110, 80, 50, 200));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::iceWave(int n, bool spreading) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(360, 80);
        // When not spreading, t stays at 1, so the ice keeps its full width and only the crystal
        // heights shimmer.
        double t = spreading ? double(i + 1) / n : 1.0;
        double w = 170 * t;
        c.ellipse(180, 50, w, 22 * t + 2, Rgba(170, 225, 255, 190));
        c.ellipse(180, 50, w * 0.7, 14 * t + 1, Rgba(230, 248, 255, 210));
        Rng r(61);
        for (int k = 0; k < 16; ++k) {
            // The random place is a fraction of the current width, so crystals slide outward with
            // the sheet. Both modes share the seed, so they agree on the places at full width.
            double x = 180 + r.range(-1, 1) * w, h = r.range(8, 22) * t;
            if (!spreading) h *= 0.85 + 0.15 * std::sin(i * 1.7 + k);
            c.polygon({{x - 5, 52}, {x, 52 - h}, {x + 5, 52}}, Rgba(200, 240, 255));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::iceUp(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(240, 240);
        double t = double(i + 1) / n;
        Rng r(67);
        for (int k = 0; k < 9; ++k) {
            // Only the height is scaled by t; position and full height, 80 to 200, come out the
            // same in every frame, so each spike grows in place.
            double x = 40 + k * 20 + r.range(-5, 5), h = (80 + r.range(0, 120)) * t;
            c.polygon({{x - 14, 232}, {x + r.range(-6, 6), 232 - h}, {x + 14, 232}}, Rgba(150, 215, 255, 210));
            c.line(x - 4, 228, x, 232 - h * 0.9, 2, Rgba(240, 250, 255, 220));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::iceBlock(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(240, 240);
        c.polygon({{30, 234}, {40, 40}, {120, 12}, {200, 40}, {210, 234}}, Rgba(150, 215, 255, 170));
        c.polygon({{60, 220}, {70, 60}, {110, 40}}, Rgba(240, 250, 255, 140));
        // The glint sits left of centre in frame 0 and right of it in every later frame, so there
        // are just two distinct pictures.
        c.glow(120 + (i ? 20 : -20), 70, 30, Rgba(255, 255, 255, 200));
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::iceOut(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(300, 260);
        // Starts at exactly 0, with all shards at one point, and ends at exactly 1; this needs n
        // of at least 2.
        double t = double(i) / (n - 1);
        Rng r(71);
        for (int k = 0; k < 22; ++k) {
            double a = r.range(-kPi, 0), v = r.range(40, 130);
            // Angles from -pi to 0 point upward because y grows downward, and the t * t term acts
            // as gravity. A shard thrown straight up at speed 100 is at y = 180 halfway and 220 at
            // the end.
            double x = 150 + std::cos(a) * v * t, y = 200 + std::sin(a) * v * t + 120 * t * t;
            double s = r.range(6, 14) * (1 - 0.5 * t);
            c.polygon({{x, y - s}, {x + s * 0.7, y}, {x, y + s}, {x - s * 0.7, y}}, Rgba(190, 235, 255, int(230 * (1 - t * 0.7))));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::slash(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(260, 170);
        double t = double(i + 1) / n;
        // a1 is the leading edge, which finishes its sweep at t = 0.625; a0 is the tail, which
        // waits until t = 0.4 before it follows. The gap between them is the visible arc.
        double a0 = -2.2 + 2.6 * std::max(0.0, t - 0.4), a1 = -2.2 + 2.8 * std::min(1.0, t * 1.6);
        for (int k = 0; k < 24; ++k) {
            double a = a0 + (a1 - a0) * k / 23.0;
            double rr = 110 - 10 * std::abs(k - 12) / 12.0;
            double x = 60 + rr * std::cos(a) * 1.1, y = 150 + rr * std::sin(a);
            // Dots grow from radius 3 to 9 and gain alpha towards the leading edge, which gives
            // the stroke its taper.
            c.circle(x, y, 3 + 6 * (k / 23.0), Rgba(220, 240, 255, int(60 + 180 * (k / 23.0) * (1 - t * 0.5))));
        }
        out.push_back(c);
    }
    return out;
}

// One fully transparent frame. It has a real size, so empty() is false for it.
Frames EffectArt::blank() { return {Canvas(4, 4)}; }

Frames EffectArt::store(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(300, 300);
        double t = double(i + 1) / n;
        c.glow(150, 150, 60 + 90 * t, Rgba(255, 210, 80, int(100 + 140 * t)));
        for (int k = 0; k < 12; ++k) {
            // Streaks close in from the rim while turning, until they start 10 from the centre at
            // t = 1.
            double a = k * kPi / 6 + t * 3, d = 140 * (1 - t) + 10;
            c.line(150 + d * std::cos(a), 150 + d * std::sin(a), 150 + (d + 24) * std::cos(a), 150 + (d + 24) * std::sin(a), 4,
                   Rgba(255, 250, 200));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::wave(int n, Rgba col, bool travelling) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(360, 300);
        double t = travelling ? double(i + 1) / n : 1.0;
        double wob = std::sin(2 * kPi * i / n) * 6;
        for (int k = 0; k < 5; ++k) {
            // Travelling fans the five arcs out from a shared centre to 40 apart; otherwise they
            // stand fully spread and only bob up and down.
            double cx = 120 + k * 40 * t, r = 120 - k * 12;
            for (int s = 0; s < 20; ++s) {
                // Dividing by 19 puts the first and last of the 20 dots exactly on the arc's ends,
                // -1.2 and 1.2.
                double a = -1.2 + 2.4 * s / 19.0;
                c.circle(cx + r * std::cos(a) * 0.6, 150 + r * std::sin(a) + wob, 10 - k, col.withAlpha(220 - k * 30));
            }
        }
        c.glow(250, 150, 80, col.scaled(1.5).withAlpha(200));
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::splash(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(110, 90);
        double t = double(i + 1) / n;
        Rng r(83);
        for (int k = 0; k < 14; ++k) {
            double a = r.range(-2.6, 0.6), v = r.range(20, 50);
            // Drops fly out along their angle while the t * t term bends the path down, adding 30
            // by the last frame.
            double x = 40 + std::cos(a) * v * t, y = 50 + std::sin(a) * v * t + 30 * t * t;
            c.circle(x, y, r.range(3, 7) * (1 - 0.5 * t), Rgba(200, 20, 20, int(240 * (1 - t * 0.6))));
        }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::cooldown(int n) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(100, 100);
        // Falls from 1 to 0, so the first frame is fully covered and the last is empty. n must be
        // at least 2.
        double left = 1.0 - double(i) / (n - 1);  // part still covered, clockwise from the top
        if (left > 0)
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) {
                    // Adding 0.5 measures from the pixel's centre. Passing x first and negated y
                    // second moves the zero angle from the right side to the top.
                    double a = std::atan2(x + 0.5 - 50, -(y + 0.5 - 50));  // 0 at the top, clockwise
                    if (a < 0) a += 2 * kPi;
                    // With n = 5 and i = 1, left is 0.75, so angles below a quarter turn stay
                    // clear: the top-right quarter is uncovered first.
                    if (a >= (1 - left) * 2 * kPi) c.set(x, y, Rgba(0, 0, 0, 150));
                }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::burst(int n, Rgba col, int size, bool rays) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(size, size);
        double t = double(i + 1) / n, m = size / 2.0;
        c.glow(m, m, m * (0.3 + 0.7 * t), col.withAlpha(int(240 * (1 - t * 0.7))));
        // Ring and rays fade to alpha 0 at t = 1, so the last frame holds only the glow, at alpha
        // 72.
        c.ring(m, m, m * 0.9 * t, 4 * (1 - t) + 1, col.scaled(1.5).withAlpha(int(255 * (1 - t))));
        if (rays)
            for (int k = 0; k < 12; ++k) {
                double a = k * kPi / 6;
                c.line(m + std::cos(a) * m * 0.3 * t, m + std::sin(a) * m * 0.3 * t, m + std::cos(a) * m * 0.95 * t,
                       m + std::sin(a) * m * 0.95 * t, 3, Rgba(255, 255, 230, int(230 * (1 - t))));
            }
        out.push_back(c);
    }
    return out;
}

Frames EffectArt::ringGlow(int n, Rgba col, int size) {
    Frames out;
    for (int i = 0; i < n; ++i) {
        Canvas c(size, size);
        double t = double(i) / n, m = size / 2.0;
        c.glow(m, m, m * 0.9, col.withAlpha(int(140 + 60 * std::sin(2 * kPi * t))));
        for (int k = 0; k < 6; ++k) {
            // Six evenly spaced dots make one full turn in n frames, in time with one pulse of the
            // glow.
            double a = 2 * kPi * (t + k / 6.0);
            c.circle(m + std::cos(a) * m * 0.7, m + std::sin(a) * m * 0.7, size / 30.0 + 2, col.scaled(1.6));
        }
        out.push_back(c);
    }
    return out;
}

Canvas EffectArt::speedLines(int w, int h, int seed) {
    Canvas c(w, h);
    Rng r{uint64_t(seed)};
    for (int k = 0; k < 18; ++k) {
        // Heights keep 4 pixels from the top and bottom so that strokes are not cut there. A line
        // can end as far right as 1.6 * w, so one shifted copy on each side is enough.
        double y = r.range(4, h - 4), x = r.range(0, w), len = r.range(40, w * 0.6);
        for (int wrap = -1; wrap <= 1; ++wrap)  // drawn across the seam so the strip tiles
            c.line(x + wrap * w, y, x + len + wrap * w, y, r.range(1.5, 4), Rgba(255, 255, 255, int(r.range(80, 200))));
    }
    return c;
}
