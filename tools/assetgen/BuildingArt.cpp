/*
 * Paints building and fire sprites from simple canvas shapes, later shapes covering earlier ones.
 * body() and front() use the same canvas size and base line, so the two pictures can be laid over
 * each other at one position with units between them. Both draw facing right and turn the finished
 * picture at the end if needed. The frame number moves flags, smoke and fire, while cracks and
 * rubble take fixed seeds so that they stay put from frame to frame.
 */
#include "tools/assetgen/BuildingArt.h"

#include <cmath>

#include "tools/assetgen/Rng.h"

namespace {
constexpr double kPi = 3.141592653589793;
const Rgba kInk(45, 32, 25);
const Rgba kStone(150, 140, 125);
const Rgba kWood(140, 92, 50);

void bricks(Canvas& c, double x, double y, double w, double h, Rgba col) {
    // The ink rectangle reaches 2 beyond the wall on each side, and what the wall leaves uncovered
    // becomes the outline.
    c.fillRect(x - 2, y - 2, w + 4, h + 4, kInk);
    c.gradientRect(x, y, w, h, col.scaled(1.15), col.scaled(0.8));
    for (double yy = y + 14; yy < y + h; yy += 14) c.fillRect(x, yy, w, 1.5, col.scaled(0.6));
    int row = 0;
    // Odd rows shift their joints by 12, half a brick. The last row may be cut short: with h = 80
    // the sixth row starts at 70, so its joints are 10 high instead of 14.
    for (double yy = y; yy < y + h; yy += 14, ++row)
        for (double xx = x + (row % 2) * 12; xx < x + w; xx += 24) c.fillRect(xx, yy, 1.5, std::min(14.0, y + h - yy), col.scaled(0.6));
}

void battlements(Canvas& c, double x, double y, double w, Rgba col) {
    // Teeth are 12 wide with gaps of 8, and a tooth that would pass the wall's end is left out. A
    // wall 60 wide gets three, at 0, 20 and 40; one 88 wide gets four. They reach 1 into the wall
    // so that no seam shows.
    for (double xx = x; xx + 12 <= x + w + 0.5; xx += 20) {
        c.fillRect(xx - 1.5, y - 15.5, 15, 17, kInk);
        c.fillRect(xx, y - 14, 12, 15, col.scaled(1.1));
    }
}

void flag(Canvas& c, double x, double y, Rgba team, int frame, bool faceLeft) {
    c.line(x, y, x, y - 60, 3, kInk);
    // A left-facing picture is flipped after drawing, so the cloth is drawn to the left here and
    // ends up streaming to the right on screen, as it does on a right-facing building.
    double dir = faceLeft ? -1 : 1;
    std::vector<Pt> pts;
    for (int k = 0; k <= 6; ++k) pts.push_back({x + dir * k * 7, y - 60 + 3 * std::sin(k * 0.9 + frame * 1.5)});
    // The lower edge runs back from k = 6 to 0, so the outline closes without crossing itself. It
    // uses the same wave as the upper edge, which keeps the cloth 26 high everywhere.
    for (int k = 6; k >= 0; --k) pts.push_back({x + dir * k * 7, y - 34 + 3 * std::sin(k * 0.9 + frame * 1.5)});
    c.polygon(pts, team);
}

void cracks(Canvas& c, double x, double y, double w, double h, int seed) {
    Rng r{uint64_t(seed)};
    for (int k = 0; k < 6; ++k) {
        Pt p{r.range(x, x + w), r.range(y, y + h)};
        // A crack is four joined strokes. Each goes down by 4 to 16, so a crack that starts low
        // can run up to 64 below its start and leave the box.
        for (int s = 0; s < 4; ++s) {
            Pt q{p.x + r.range(-14, 14), p.y + r.range(4, 16)};
            c.line(p.x, p.y, q.x, q.y, 2, kInk);
            p = q;
        }
    }
    for (int k = 0; k < 3; ++k) c.circle(r.range(x + 10, x + w - 10), r.range(y + 10, y + h - 10), r.range(6, 12), kInk.withAlpha(200));
}

void smoke(Canvas& c, double x, double y, int frame) {
    for (int k = 0; k < 5; ++k) {
        // The puffs are a fifth of a life apart, and life wraps from 1 to 0. After 5 frames the
        // shift is 0.4, two whole spacings, so the same five ages return and the smoke loops. A
        // puff has faded to nothing when it wraps, which hides the jump back down.
        double life = std::fmod(k / 5.0 + frame * 0.08, 1.0);
        c.circle(x + std::sin(life * 5) * 8, y - life * 70, 8 + 12 * life, Rgba(80, 80, 80, int(160 * (1 - life))));
    }
}

void rubble(Canvas& c, double cx, double w, Rgba col, int seed) {
    Rng r{uint64_t(seed)};
    int base = BuildingArt::kBaseY;
    c.polygon({{cx - w / 2, double(base)}, {cx - w / 3, base - 40.0}, {cx, base - 60.0}, {cx + w / 3, base - 35.0}, {cx + w / 2, double(base)}},
              col.scaled(0.7));
    for (int k = 0; k < 22; ++k) {
        // The last factor falls from 1 in the middle to 0.5 at the edges, so stones lie up to 50
        // high in the centre and up to 25 at the sides, following the heap.
        double x = cx + r.range(-w / 2, w / 2), y = base - r.range(0, 50) * (1 - std::abs(x - cx) / w);
        double s = r.range(6, 14);
        c.fillRect(x - s / 2 - 1, y - s / 2 - 1, s + 2, s * 0.7 + 2, kInk);
        c.fillRect(x - s / 2, y - s / 2, s, s * 0.7, col.scaled(r.range(0.8, 1.2)));
    }
}

Canvas mirrored(Canvas c, bool faceLeft) { return faceLeft ? c.flippedX() : c; }
}  // namespace

Canvas BuildingArt::body(Building b, Wear w, Rgba team, bool faceLeft, int frame) {
    Canvas c(kW, kH);
    double cx = kW / 2.0;
    int base = kBaseY;
    // The shadow goes in first so that the building covers it. front() draws none, as its picture
    // lies over the units and would darken them. Its lower edge, 10 below the base, just meets the
    // canvas bottom.
    c.ellipse(cx, base, 150, 10, Rgba(0, 0, 0, 60));
    switch (b) {
        case Building::Castle: {
            if (w == Wear::Crumbled) {
                rubble(c, cx, 280, kStone, 5);
                bricks(c, cx - 110, base - 120, 50, 80, kStone);
                smoke(c, cx, base - 60, frame);
                break;
            }
            // Keep with a pagoda roof and two side towers.
            bricks(c, cx - 130, base - 210, 60, 210, kStone);
            bricks(c, cx + 70, base - 210, 60, 210, kStone);
            battlements(c, cx - 130, base - 210, 60, kStone);
            battlements(c, cx + 70, base - 210, 60, kStone);
            bricks(c, cx - 70, base - 250, 140, 250, kStone.scaled(1.05));
            c.polygon({{cx - 100, base - 250.0}, {cx, base - 310.0}, {cx + 100, base - 250.0}}, kInk);
            c.polygon({{cx - 94, base - 252.0}, {cx, base - 305.0}, {cx + 94, base - 252.0}}, team.scaled(0.8));
            c.roundRect(cx - 20, base - 225, 40, 30, 6, kInk);
            c.roundRect(cx - 16, base - 221, 32, 24, 5, Rgba(250, 220, 120));
            // The frame offsets keep the three flags from waving in step. The outer two stand over
            // the middle of the side towers.
            flag(c, cx, base - 305, team, frame, faceLeft);
            flag(c, cx - 100, base - 225, team, frame + 2, faceLeft);
            flag(c, cx + 100, base - 225, team, frame + 1, faceLeft);
            if (w == Wear::Damaged) {
                cracks(c, cx - 120, base - 200, 240, 190, 11);
                smoke(c, cx + 60, base - 200, frame);
                c.polygon({{cx + 70, base - 210.0}, {cx + 130, base - 210.0}, {cx + 130, base - 170.0}, {cx + 100, base - 190.0}},
                          Rgba(0, 0, 0, 0));
            }
            break;
        }
        case Building::Barricade: {
            if (w == Wear::Crumbled) {
                rubble(c, cx, 160, kWood, 7);
                break;
            }
            for (int k = 0; k < 6; ++k) {
                double x = cx - 75 + k * 30, h = 110 + (k % 2) * 20;
                // Stakes 1 and 4 are broken to half height when damaged: 130 becomes 65 and 110
                // becomes 55. The tips below are placed from h, so they follow.
                if (w == Wear::Damaged && k % 3 == 1) h *= 0.5;
                c.line(x, base, x + 8, base - h, 16, kInk);
                c.line(x, base, x + 8, base - h, 12, kWood);
                c.polygon({{x + 2, base - h}, {x + 10, base - h - 18}, {x + 15, base - h + 2}}, kWood.scaled(1.3));
            }
            c.line(cx - 90, base - 40, cx + 90, base - 60, 10, kWood.scaled(0.7));
            c.line(cx - 90, base - 70, cx + 90, base - 40, 10, kWood.scaled(0.7));
            flag(c, cx, base - 130, team, frame, faceLeft);
            if (w == Wear::Damaged) smoke(c, cx + 20, base - 80, frame);
            break;
        }
        case Building::ArrowTower:
        case Building::FireTower: {
            bool fire = b == Building::FireTower;
            if (w == Wear::Crumbled) {
                rubble(c, cx, 150, fire ? kStone : kWood, 9);
                break;
            }
            if (fire) {
                bricks(c, cx - 40, base - 200, 80, 200, kStone.scaled(0.95));
                c.fillRect(cx - 58, base - 222, 116, 26, kInk);
                c.fillRect(cx - 55, base - 219, 110, 20, kStone.scaled(1.2));
                c.ellipse(cx, base - 226, 40, 12, Rgba(60, 40, 30));
                c.glow(cx, base - 240, 45, Rgba(255, 140, 30, 220));
                // The bright core comes after the glow, which would otherwise tint it.
                c.circle(cx, base - 238, 14, Rgba(255, 220, 80));
            } else {
                for (int s : {-1, 1}) {
                    c.line(cx + s * 45, base, cx + s * 28, base - 190, 12, kInk);
                    c.line(cx + s * 45, base, cx + s * 28, base - 190, 9, kWood);
                }
                // Each brace is 4 shorter per side than the one below, because the legs lean in by
                // 17 over 190, about 4 for every 45 of height.
                for (int k = 1; k < 4; ++k) c.line(cx - 44 + k * 4, base - k * 45, cx + 44 - k * 4, base - k * 45 - 30, 6, kWood.scaled(0.8));
                c.fillRect(cx - 52, base - 215, 104, 30, kInk);
                c.fillRect(cx - 49, base - 212, 98, 24, kWood.scaled(1.2));
                c.polygon({{cx - 60, base - 215.0}, {cx, base - 260.0}, {cx + 60, base - 215.0}}, team.scaled(0.8));
                c.fillRect(cx + 10, base - 206, 30, 8, kInk);  // arrow slit facing forward
            }
            // With false the cloth is drawn to the right and flips together with the tower, so on
            // a left-facing tower it streams to the left, unlike the castle's and barricade's
            // flags.
            flag(c, cx - 30, base - 250, team, frame, false);
            if (w == Wear::Damaged) {
                cracks(c, cx - 40, base - 200, 80, 190, 13);
                smoke(c, cx, base - 220, frame);
            }
            break;
        }
    }
    (void)kPi;
    return mirrored(c, faceLeft);
}

Canvas BuildingArt::front(Building b, Wear w, Rgba team, bool faceLeft, int frame) {
    Canvas c(kW, kH);
    double cx = kW / 2.0;
    int base = kBaseY;
    switch (b) {
        case Building::Castle:
            if (w == Wear::Crumbled) {
                rubble(c, cx + 20, 160, kStone.scaled(0.9), 17);
                break;
            }
            // Only the gatehouse toward the battlefield: the hero stops 140 short of
            // the castle's middle and must stay in sight in front of the rest.
            bricks(c, cx + 20, base - 110, 88, 110, kStone.scaled(0.92));
            battlements(c, cx + 20, base - 110, 88, kStone.scaled(0.92));
            c.roundRect(cx + 32, base - 80, 64, 80, 28, kInk);
            // The door is inset by 5 at the sides and top but ends on the base line like its
            // frame, so no ink runs across the threshold.
            c.roundRect(cx + 37, base - 75, 54, 75, 24, w == Wear::Damaged ? Rgba(60, 40, 30) : kWood);
            for (int k = 0; k < 3; ++k) c.fillRect(cx + 44 + k * 16, base - 70, 3, 70, kInk);
            c.fillRect(cx + 30, base - 100, 68, 14, team);
            if (w == Wear::Damaged) {
                cracks(c, cx + 24, base - 100, 80, 90, 19);
                smoke(c, cx + 60, base - 110, frame + 3);
            }
            break;
        case Building::Barricade:
            // The heap from body() is the whole ruin here, so the front stays a transparent canvas
            // of full size.
            if (w == Wear::Crumbled) break;
            for (int k = 0; k < 4; ++k) {
                double x = cx - 60 + k * 40;
                // Both ink strokes come before both wood strokes; drawing plank by plank would put
                // the second outline across the first plank.
                c.line(x - 20, base, x + 20, base - 50, 8, kInk);
                c.line(x + 20, base, x - 20, base - 50, 8, kInk);
                c.line(x - 20, base, x + 20, base - 50, 5, kWood.scaled(1.1));
                c.line(x + 20, base, x - 20, base - 50, 5, kWood.scaled(1.1));
            }
            if (w == Wear::Damaged) cracks(c, cx - 80, base - 45, 160, 40, 23);
            break;
        case Building::ArrowTower:
        case Building::FireTower:
            if (w == Wear::Crumbled) break;
            // Sandbags at the foot.
            for (int k = 0; k < 5; ++k) {
                // Bags are 34 wide at a spacing of 30, so each overlaps the one before it.
                c.ellipse(cx - 60 + k * 30, base - 10, 17, 11, kInk);
                c.ellipse(cx - 60 + k * 30, base - 10, 15, 9, Rgba(190, 165, 110));
            }
            if (w == Wear::Damaged) cracks(c, cx - 70, base - 20, 140, 18, 29);
            break;
    }
    return mirrored(c, faceLeft);
}

Canvas BuildingArt::fireBlast(int frame, int frames, bool shooting) {
    Canvas c(260, 120);
    // frames must be above zero. For frame 0 to frames - 1, t stays below 1.
    double t = double(frame) / frames;
    Rng r(41);
    double reach = shooting ? 40 + 210 * t : 40;
    for (int k = 0; k < 24; ++k) {
        // The fixed seed gives a flame the same starting life in every frame, so t alone moves it.
        // At rest t counts twice, two whole lives per cycle, and the loop has no jump. When
        // shooting, with t = 0.5 and a start of 0.7, life wraps to 0.2, reach is 145 and x is 39.
        double life = std::fmod(r.unit() + t * (shooting ? 1 : 2), 1.0);
        // The spread grows from 8 to 38. With the largest radius of 22 that makes 60, half the
        // canvas height, so the flames are not cut off above or below.
        double x = 10 + life * reach, y = 60 + r.range(-1, 1) * (8 + life * 30);
        double rad = 6 + 16 * life;
        c.circle(x, y, rad, Rgba(255, 240, 120).mix(Rgba(220, 40, 10), life).withAlpha(int(230 * (1 - life * 0.5))));
    }
    return c;
}
