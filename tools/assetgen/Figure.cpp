/*
 * Poses and paints a side-view human figure that faces right. pose turns an act and a frame index
 * into joint angles, solve turns those angles and the look's height into canvas points, and
 * drawBody and drawWeapon paint from the points. Nothing is kept between calls, so body and weapon
 * line up only when drawn with the same height, pose and foot position. Limb angles are measured
 * from straight down and weapon angles from straight ahead, in radians, with y growing downwards.
 * Painting runs from back to front, so the order of the draw calls decides what hides what.
 */
#include "tools/assetgen/Figure.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
const Rgba kInk(40, 28, 22);

double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Strike strength per frame: 1 on each hit frame, falling off around it.
double strike(int i, const std::vector<int>& hits, int n) {
    double s = 0;
    std::vector<int> h = hits;
    // With no hits given the middle frame counts as the hit, so the attack still has a peak.
    if (h.empty()) h.push_back(n / 2);
    for (size_t k = 0; k < h.size(); ++k) {
        // Hits must be in rising order, because each wind-up starts after the hit before it. The
        // -1 lets frame 0 belong to the first wind-up.
        int prev = k ? h[k - 1] : -1;
        int hit = h[k];
        // The wind-up fills half the gap since the previous hit, and at least 1 so the division
        // below is defined. For a single hit on frame 4 the gap is 5 and wind is 2 by integer
        // division, so frames 2, 3 and 4 give 0, 0.5 and 1.
        double wind = std::max(1, (hit - prev) / 2);
        if (i <= hit && i > prev) s = std::max(s, smooth(1 - (hit - i) / wind));
        // The fall-off takes 2.5 frames whatever the gap: after a hit on frame 4, frame 5 gives
        // smooth(0.6) = 0.648, frame 6 gives 0.104 and frame 7 gives 0. Taking the maximum keeps
        // the stronger value where two hits overlap.
        if (i > hit) s = std::max(s, smooth(1 - (i - hit) / 2.5));
    }
    return s;
}

struct Joints {
    Pt hip, neck, head, shoulder, kneeF, footF, kneeB, footB, elbowF, handF, elbowB, handB;
    double r = 8, lean = 0;
};

// Steps len away from a at an angle from straight down: 0 goes down, kPi / 2 goes level to the
// front, and negative angles go to the back.
Pt add(Pt a, double len, double ang) { return {a.x + len * std::sin(ang), a.y + len * std::cos(ang)}; }

// Chains the joints outwards from the hip, with lengths as fractions of the height, around the
// origin first and then moved to the feet at (fx, fy). At height 100, with straight legs and no
// lean, the hip ends 47 above the ground, the neck 77 and the head centre 86.5.
Joints solve(const FigureLook& L, const Pose& p, double fx, double fy) {
    double H = L.height;
    Joints j;
    j.lean = p.lean;
    j.r = 0.085 * H;
    j.hip = {0, -0.47 * H + p.bob};
    j.kneeF = add(j.hip, 0.24 * H, p.legF);
    // The knee angle is subtracted, so a positive one swings the shin behind the thigh. Elbow
    // angles are added to the upper arm's angle instead.
    j.footF = add(j.kneeF, 0.23 * H, p.legF - p.kneeF);
    j.kneeB = add(j.hip, 0.24 * H, p.legB);
    j.footB = add(j.kneeB, 0.23 * H, p.legB - p.kneeB);
    Pt up{std::sin(p.lean), -std::cos(p.lean)};
    j.neck = {j.hip.x + up.x * 0.30 * H, j.hip.y + up.y * 0.30 * H};
    j.shoulder = {j.hip.x + up.x * 0.27 * H, j.hip.y + up.y * 0.27 * H};
    j.head = {j.neck.x + up.x * 0.095 * H, j.neck.y + up.y * 0.095 * H};
    // The shoulder moves with the lean, but arm angles do not include it, so leaning shifts an arm
    // without turning it.
    j.elbowF = add(j.shoulder, 0.15 * H, p.armF);
    j.handF = add(j.elbowF, 0.14 * H, p.armF + p.elbowF);
    j.elbowB = add(j.shoulder, 0.15 * H, p.armB);
    j.handB = add(j.elbowB, 0.14 * H, p.armB + p.elbowB);
    // Stand on the lower foot, then turn the whole body about the feet for a fall.
    double lift = -std::max(j.footF.y, j.footB.y);
    // The turn works about the origin because lift brings the lower foot to y 0 first. A negative
    // fall carries the head towards -x, onto the back.
    double cs = std::cos(p.fall), sn = std::sin(p.fall);
    // A lying body is raised by up to 0.07 of the height so that its thickness rests on the ground
    // instead of its centre line. An upright one has sn 0 and is not raised.
    double rest = 0.07 * H * std::abs(sn);
    // A joint added to Joints must be listed here too, or it stays near the origin while the
    // others move to the feet.
    Pt* all[] = {&j.hip, &j.neck, &j.head, &j.shoulder, &j.kneeF, &j.footF, &j.kneeB,
                 &j.footB, &j.elbowF, &j.handF, &j.elbowB, &j.handB};
    for (Pt* q : all) {
        // Both old coordinates are copied first, since q->x is overwritten before q->y is computed
        // from it.
        double x = q->x, y = q->y + lift;
        q->x = fx + x * cs - y * sn;
        q->y = fy + x * sn + y * cs - rest;
    }
    // From here on lean holds the torso's full turn, so the eye and the banner follow a fall.
    // Weapon code subtracts p.lean again to get the fall alone.
    j.lean += p.fall;
    return j;
}

// Both dark segments go down before the coloured ones; outlining one segment at a time would leave
// a dark edge across the joint at b.
void limb(Canvas& c, Pt a, Pt b, Pt d, double t, Rgba col) {
    c.line(a.x, a.y, b.x, b.y, t + 2.5, kInk);
    c.line(b.x, b.y, d.x, d.y, t + 2.5, kInk);
    c.line(a.x, a.y, b.x, b.y, t, col);
    c.line(b.x, b.y, d.x, d.y, t * 0.9, col);
}

// Steps d from a at an angle from straight ahead, the weapon convention: 0 is forward and -kPi / 2
// is up. A negative d steps backwards, which the callers use for the butt end of a shaft.
Pt along(Pt a, double ang, double d) { return {a.x + std::cos(ang) * d, a.y + std::sin(ang) * d}; }

void heldWeapon(Canvas& c, Gear g, const FigureLook& L, const Joints& j, const Pose& p) {
    double H = L.height;
    // This equals p.weapon + p.fall: a held weapon turns with a falling body but ignores the lean
    // of the torso.
    double ang = p.weapon + j.lean - p.lean;
    Pt h = j.handF;
    // Draws an outlined shaft through the front hand, reaching back behind it and front ahead of
    // it, and returns the front end so that a head can be attached there.
    auto shaft = [&](double back, double front, double t, Rgba col) {
        Pt a = along(h, ang, -back), b = along(h, ang, front);
        c.line(a.x, a.y, b.x, b.y, t + 2, kInk);
        c.line(a.x, a.y, b.x, b.y, t, col);
        return b;
    };
    switch (g) {
        case Gear::Spear: {
            Pt tip = shaft(0.35 * H, 0.75 * H, 0.035 * H, L.weapon);
            Pt p1 = along(tip, ang, 0.12 * H);
            Pt s1 = along(tip, ang + kPi / 2, 0.035 * H), s2 = along(tip, ang - kPi / 2, 0.035 * H);
            c.polygon({p1, s1, s2}, kInk);
            // The coloured blade is the dark one with its point pulled back 1.5 and its base
            // corners 1, which leaves a dark rim at the point.
            c.polygon({along(p1, ang, -1.5), along(s1, ang + kPi, 1), along(s2, ang + kPi, 1)}, L.weaponTip);
            c.circle(tip.x, tip.y, 0.03 * H, L.team);
            break;
        }
        case Gear::Halberd: {
            Pt tip = shaft(0.4 * H, 0.85 * H, 0.04 * H, L.weapon);
            Pt p1 = along(tip, ang, 0.16 * H);
            c.polygon({p1, along(tip, ang + kPi / 2, 0.04 * H), along(tip, ang - kPi / 2, 0.04 * H)}, L.weaponTip);
            Pt m = along(tip, ang, -0.02 * H);
            // The two signs mirror one side blade across the shaft.
            for (int s : {1, -1}) {
                Pt e = along(m, ang + s * kPi / 2, 0.13 * H);
                c.polygon({along(m, ang, 0.05 * H), e, along(e, ang, -0.09 * H), along(m, ang, -0.06 * H)}, L.weaponTip);
            }
            c.circle(m.x, m.y, 0.035 * H, L.team);
            break;
        }
        case Gear::Club: {
            Pt tip = shaft(0.15 * H, 0.55 * H, 0.05 * H, L.weapon);
            Pt a = along(h, ang, 0.3 * H);
            c.line(a.x, a.y, tip.x, tip.y, 0.16 * H, kInk);
            c.line(a.x, a.y, tip.x, tip.y, 0.13 * H, L.weaponTip);
            for (int k = 0; k < 4; ++k) {
                // The half step centres the four spikes on the club head, which is 0.25 of the
                // height long: they sit at 0.035, 0.105, 0.175 and 0.245 from its start.
                Pt s = along(a, ang, 0.07 * H * (k + 0.5));
                Pt e1 = along(s, ang + kPi / 2, 0.1 * H), e2 = along(s, ang - kPi / 2, 0.1 * H);
                c.line(s.x, s.y, e1.x, e1.y, 3, kInk);
                c.line(s.x, s.y, e2.x, e2.y, 3, kInk);
            }
            break;
        }
        case Gear::Blades: {
            Pt tip = shaft(0.08 * H, 0.5 * H, 0.05 * H, L.weaponTip);
            c.circle(tip.x, tip.y, 0.02 * H, L.team);
            // The second blade sits in the back hand, 0.5 radians further up than the front one,
            // so the pair does not run parallel.
            Pt b0 = along(j.handB, ang - 0.5, -0.05 * H), b1 = along(j.handB, ang - 0.5, 0.42 * H);
            c.line(b0.x, b0.y, b1.x, b1.y, 0.05 * H + 2, kInk);
            c.line(b0.x, b0.y, b1.x, b1.y, 0.05 * H, L.weaponTip);
            break;
        }
        case Gear::ShieldSword: {
            // Sword in the back hand, shield on the front arm.
            double sa = p.weapon;
            Pt a = along(j.handB, sa, -0.05 * H), b = along(j.handB, sa, 0.42 * H);
            c.line(a.x, a.y, b.x, b.y, 0.05 * H + 2, kInk);
            c.line(a.x, a.y, b.x, b.y, 0.05 * H, L.weaponTip);
            c.line(j.handB.x, j.handB.y, along(j.handB, sa, 0.06 * H).x, along(j.handB, sa, 0.06 * H).y, 0.1 * H,
                   L.trim);
            break;
        }
        case Gear::Bow: {
            double up = ang - kPi / 2;
            Pt top = along(h, up, 0.32 * H), bot = along(h, up, -0.32 * H);
            // This is the control point of the curve, not a point on it. The bow passes halfway
            // there, 0.06 of the height ahead of the hand.
            Pt bulge = along(h, ang, 0.12 * H);
            // The string is pulled from 0.12 of the height behind the hand at rest to 0.37 at full
            // draw.
            Pt nock = along(h, ang, -0.12 * H - p.drawBow * 0.25 * H);
            c.line(top.x, top.y, nock.x, nock.y, 1.5, Rgba(230, 230, 230));
            c.line(bot.x, bot.y, nock.x, nock.y, 1.5, Rgba(230, 230, 230));
            // The stave is a quadratic curve from top to bot, cut into eight straight pieces; each
            // piece starts at the t where the last one ended, so there are no gaps.
            for (int k = 0; k < 8; ++k) {
                double t0 = k / 8.0, t1 = (k + 1) / 8.0;
                auto q = [&](double t) {
                    double u = 1 - t;
                    return Pt{u * u * top.x + 2 * u * t * bulge.x + t * t * bot.x,
                              u * u * top.y + 2 * u * t * bulge.y + t * t * bot.y};
                };
                Pt a = q(t0), b = q(t1);
                c.line(a.x, a.y, b.x, b.y, 0.04 * H + 2, kInk);
                c.line(a.x, a.y, b.x, b.y, 0.04 * H, L.weapon);
            }
            // The arrow shows only while the string is drawn. Attack poses set drawBow to 0 after
            // the release frame, which makes the arrow leave the bow.
            if (p.drawBow > 0.05) {
                Pt tip = along(h, ang, 0.2 * H);
                c.line(nock.x, nock.y, tip.x, tip.y, 2, Rgba(90, 60, 30));
                c.polygon({along(tip, ang, 6), along(tip, ang + kPi / 2, 3), along(tip, ang - kPi / 2, 3)}, L.weaponTip);
            }
            break;
        }
        case Gear::None:
            break;
    }
}

// Centred on the front hand and kept upright, whatever the arm's angle. drawBody calls it last, so
// it covers the hand and forearm.
void shield(Canvas& c, const FigureLook& L, const Joints& j) {
    double H = L.height;
    Pt s = j.handF;
    double w = 0.2 * H, h = 0.42 * H;
    c.roundRect(s.x - w / 2 - 1.5, s.y - h / 2 - 1.5, w + 3, h + 3, 0.06 * H, kInk);
    c.roundRectGradient(s.x - w / 2, s.y - h / 2, w, h, 0.05 * H, L.team.scaled(1.2), L.team.scaled(0.7));
    c.circle(s.x, s.y, 0.05 * H, L.trim);
    c.roundRectStroke(s.x - w / 2 + 2, s.y - h / 2 + 2, w - 4, h - 4, 0.04 * H, 2, L.trim);
}

void head(Canvas& c, const FigureLook& L, const Joints& j) {
    double H = L.height, r = j.r;
    Pt hd = j.head;
    c.circle(hd.x, hd.y, r + 1.5, kInk);
    c.circle(hd.x, hd.y, r, L.skin);
    // Eye and brow facing forward (the lean turns them with the head).
    double fwd = j.lean;
    // Rotates the offset (0.45 r, -0.1 r) by the lean. Upright, the eye is 0.45 r in front of the
    // head's centre and 0.1 r above it.
    Pt eye = {hd.x + std::cos(fwd) * r * 0.45 - std::sin(fwd) * r * -0.1,
              hd.y + std::sin(fwd) * r * 0.45 + std::cos(fwd) * r * -0.1};
    if (L.eyePatch) {
        c.circle(eye.x, eye.y, r * 0.3, kInk);
        c.line(hd.x - r, hd.y - r * 0.5, eye.x + r * 0.3, eye.y, 1.5, kInk);
    } else {
        c.circle(eye.x, eye.y, std::max(1.2, r * 0.14), kInk);
    }
    if (L.beard) c.ellipse(hd.x + r * 0.35, hd.y + r * 0.75, r * 0.55, r * 0.45, kInk.scaled(1.3));
    Pt top = {hd.x - std::sin(-fwd) * 0, hd.y};
    switch (L.hat) {
        // These four hats share the helmet shell and brim, and each then adds its own ornament on
        // top. A new helmet type needs a label here and a branch below.
        case Hat::Helmet:
        case Hat::Plume:
        case Hat::Feathers:
        case Hat::Crown: {
            c.ellipse(top.x, top.y - r * 0.25, r * 1.12, r * 0.85, kInk);
            c.ellipse(top.x, top.y - r * 0.3, r * 1.02, r * 0.75, L.armor);
            c.fillRect(top.x - r * 1.1, top.y - r * 0.1, r * 2.2, r * 0.32, L.trim);
            if (L.hat == Hat::Helmet) c.line(top.x, top.y - r, top.x, top.y - r * 1.6, 2.5, L.trim);
            if (L.hat == Hat::Plume) {
                c.line(top.x, top.y - r, top.x - r * 1.3, top.y - r * 0.4, r * 0.5, kInk);
                c.line(top.x, top.y - r, top.x - r * 1.3, top.y - r * 0.4, r * 0.35, L.team);
            }
            if (L.hat == Hat::Feathers) {
                // The second feather starts 0.2 r further forward and bends further back, so the
                // two do not cover each other.
                for (int s : {0, 1}) {
                    Pt a{top.x + r * 0.2 * s, top.y - r};
                    Pt m{a.x - r * (1.0 + 0.3 * s), a.y - r * 1.6};
                    Pt e{m.x - r * 1.6, m.y + r * 0.8};
                    c.line(a.x, a.y, m.x, m.y, 3, Rgba(170, 40, 30));
                    c.line(m.x, m.y, e.x, e.y, 2.5, Rgba(200, 60, 40));
                }
            }
            if (L.hat == Hat::Crown) {
                c.polygon({{top.x - r * 0.6, top.y - r * 0.9}, {top.x, top.y - r * 1.8}, {top.x + r * 0.6, top.y - r * 0.9}},
                          Rgba(250, 210, 60));
            }
            break;
        }
        case Hat::Band:
            c.ellipse(top.x - r * 0.1, top.y - r * 0.45, r * 1.0, r * 0.6, kInk.scaled(1.2));
            c.fillRect(top.x - r * 1.02, top.y - r * 0.45, r * 2.04, r * 0.35, L.team);
            c.line(top.x - r, top.y - r * 0.3, top.x - r * 1.7, top.y + r * 0.2, r * 0.25, L.team);
            break;
        case Hat::Hood:
            // A hood framing the face.
            c.ring(top.x - r * 0.1, top.y - r * 0.1, r * 1.05, r * 0.4, L.armor.scaled(0.8));
            break;
    }
    (void)H;
}
}  // namespace

// Gives the frame total to pass as n to pose. The final return is reached only by a value outside
// the enum.
int Figure::frameCount(Act act) {
    switch (act) {
        case Act::Idle: return 6;
        case Act::Move: return 8;
        case Act::Attack: return 10;
        case Act::Beat: return 3;
        case Act::Die: return 6;
        case Act::Died: return 2;
        case Act::Standup: return 5;
        case Act::Prepare: return 4;
        case Act::Skill: return 8;
        case Act::Win: return 10;
    }
    return 1;
}

// Starts from a rest pose for the weapon and lets the act override parts of it, so a field an act
// leaves alone keeps its rest value. g only selects how the arms move; what is drawn comes from
// the look's gear, and the two may differ.
Pose Figure::pose(Act act, int i, int n, const std::vector<int>& hits, Gear g) {
    Pose p;
    // t stops one step short of 1, so a looping act does not show its first frame twice. With n =
    // 8 the last frame has t = 0.875.
    double t = n > 0 ? double(i) / n : 0;
    bool overhead = g == Gear::Club || g == Gear::Halberd || g == Gear::Blades;
    // Rest pose by weapon.
    switch (g) {
        case Gear::Bow: p.armF = 1.2; p.elbowF = 0.1; p.weapon = -0.3; p.armB = 0.5; p.elbowB = -1.2; break;
        case Gear::ShieldSword: p.armF = 0.9; p.elbowF = -0.5; p.armB = 0.3; p.elbowB = -1.2; p.weapon = -1.3; break;
        case Gear::Club: case Gear::Halberd: p.armF = 0.7; p.elbowF = -1.3; p.weapon = -1.2; p.armB = 0.4; p.elbowB = -1.0; break;
        case Gear::Blades: p.armF = 0.7; p.elbowF = -1.0; p.weapon = -0.9; p.armB = -0.2; p.elbowB = -1.0; break;
        default: p.armF = 0.5; p.elbowF = -1.2; p.weapon = -1.35; p.armB = 0.3; p.elbowB = -0.9; break;
    }
    double wave = std::sin(2 * kPi * t);
    switch (act) {
        case Act::Idle:
            p.bob = 1.2 * (1 - std::cos(2 * kPi * t)) / 2;
            p.armF += 0.03 * wave;
            break;
        case Act::Move:
            p.legF = 0.55 * wave;
            p.legB = -0.55 * wave;
            // Only the leg that swings back bends its knee. At frame 2 of 8 wave is 1: the front
            // leg is at 0.55 with a straight knee, the back leg at -0.55 with its knee at 0.6.
            p.kneeF = std::max(0.0, -wave) * 0.6;
            p.kneeB = std::max(0.0, wave) * 0.6;
            p.bob = -1.5 * std::abs(std::cos(2 * kPi * t));
            p.armB += 0.35 * wave;
            p.lean = 0.08;
            break;
        case Act::Attack: {
            double s = strike(i, hits, n);
            p.legF = 0.4; p.legB = -0.35; p.kneeF = 0.2;
            p.lean = 0.05 + 0.12 * s;
            if (g == Gear::Bow) {
                // The shot leaves on the last hit. The draw grows to 1 on that frame and drops to
                // 0 on the next; with no hits and n = 10 that is frame 5, and frame 3 has
                // smooth(0.6) = 0.648. The divisor is held at 1 or more for a release on frame 0.
                int rel = hits.empty() ? n / 2 : hits.back();
                p.drawBow = i <= rel ? smooth(double(i) / std::max(1, rel)) : 0;
                p.armF = 1.55; p.elbowF = 0; p.weapon = -0.05;
                // The back forearm folds as the draw grows, so the hand goes back with the string.
                p.armB = 1.5; p.elbowB = -2.4 * p.drawBow - 0.3;
            } else if (g == Gear::ShieldSword) {
                // The sword is in the back hand, so that arm makes the cut, from raised behind the
                // head to level at full strike.
                p.armB = 2.6 - 1.3 * s; p.elbowB = -0.3; p.weapon = -1.9 + 1.9 * s;
            } else if (overhead) {
                // A chop: the weapon swings from -2.0, tilted back past upright, to 0.3, just
                // below level, as s goes from 0 to 1.
                p.armF = 2.4 - 1.4 * s; p.elbowF = -0.4; p.weapon = -2.0 + 2.3 * s;
                p.armB = 2.0 - 1.0 * s;
            } else {
                // A thrust: at s = 1 the arm is straight and almost level and the weapon points
                // straight ahead, while at s = 0 the elbow is folded and the weapon tilts up.
                p.armF = 0.6 + 0.95 * s; p.elbowF = -1.1 * (1 - s); p.weapon = -0.7 + 0.7 * s;
                p.armB = 0.9 + 0.4 * s; p.elbowB = -1.2 * (1 - s);
            }
            break;
        }
        case Act::Beat:
            p.lean = -0.25 - 0.1 * std::sin(kPi * t);
            p.armF = -0.3; p.elbowF = -1.2; p.armB = -0.6; p.elbowB = -1.0;
            p.weapon = -2.0; p.legF = 0.3; p.legB = -0.2;
            break;
        case Act::Die: {
            // Counting from i + 1 makes the last frame reach k = 1, a fall of -1.45, which leads
            // closely into the -1.5 held by Died. With 6 frames the first one already tilts by
            // about -0.11.
            double k = smooth(double(i + 1) / n);
            p.fall = -1.45 * k;
            p.armF = -0.6 - 0.6 * k; p.elbowF = -0.3; p.armB = -1.0; p.weapon = -2.4;
            p.legF = 0.3 * k; p.legB = -0.2;
            break;
        }
        case Act::Died:
            p.fall = -1.5;
            p.armF = -1.3; p.elbowF = -0.2; p.armB = -1.1; p.weapon = -2.6;
            p.legF = 0.25; p.legB = -0.15;
            break;
        case Act::Standup: {
            // The fall in reverse: k reaches 0 on the last frame, so the figure ends upright with
            // straight knees and its rest arms.
            double k = 1 - smooth(double(i + 1) / n);
            p.fall = -1.5 * k;
            p.kneeF = 0.8 * k; p.kneeB = 0.8 * k; p.legF = 0.6 * k;
            break;
        }
        case Act::Prepare:
            p.legF = 0.45; p.legB = -0.45; p.kneeF = 0.5; p.kneeB = 0.5; p.bob = 6;
            p.armF = 2.6; p.elbowF = 0.2; p.weapon = -1.57 + 0.2 * wave;
            // Over four frames wave is 0, 1, 0, -1, so the glow pulses 0.6, 1, 0.6, 0.2 and never
            // goes out.
            p.glow = 0.6 + 0.4 * wave;
            break;
        case Act::Skill: {
            // The swing is over before the act is: t * 1.6 reaches 1 at t = 0.625, frame 5 of 8,
            // and the remaining frames hold the end pose while the glow fades.
            double k = smooth(t * 1.6);
            p.legF = 0.45; p.legB = -0.4;
            p.armF = 2.8 - 1.5 * k; p.elbowF = 0.0; p.weapon = -1.7 + 1.9 * k;
            p.lean = 0.2 * k;
            p.glow = 1 - t;
            break;
        }
        case Act::Win:
            p.armF = 2.9 - 0.3 * std::min(1.0, t * 3); p.elbowF = 0.1; p.weapon = -1.57 - 0.2 * wave;
            p.armB = 0.6 + 0.3 * wave; p.bob = -3 * std::abs(std::sin(kPi * t * 2));
            break;
    }
    return p;
}

// Paints the far side first: back arm and leg, torso, front leg, head, then the weapon under the
// front arm. Moving a call changes which part overlaps which.
void Figure::drawBody(Canvas& c, const FigureLook& L, const Pose& p, double fx, double fy) {
    Joints j = solve(L, p, fx, fy);
    double H = L.height, limbT = 0.075 * H * L.bulk;
    // The ground shadow belongs to a standing body and is dropped once the fall passes -0.3. In a
    // six-frame Die the first frame, at about -0.11, has it and the second, at about -0.38, does
    // not.
    if (p.fall > -0.3) c.ellipse(fx, fy, 0.22 * H, 0.04 * H, Rgba(0, 0, 0, 70));
    if (p.glow > 0) c.glow(j.shoulder.x, j.shoulder.y, 0.8 * H, L.team.scaled(1.4).withAlpha(int(150 * p.glow)));
    if (L.banner) {
        // The pole starts behind the shoulder, measured across the turned torso, so it stays at
        // the back when the body leans or falls.
        Pt base = {j.shoulder.x - 0.08 * H * std::cos(j.lean), j.shoulder.y - 0.08 * H * std::sin(j.lean)};
        double up = j.lean - kPi / 2;
        Pt top = along(base, up, 0.5 * H);
        c.line(base.x, base.y, top.x, top.y, 2.5, kInk);
        Pt f1 = along(top, up + kPi, 0.2 * H);
        Pt tail = along(along(top, up + kPi, 0.1 * H), up - kPi / 2, 0.25 * H);
        c.polygon({top, f1, tail}, L.team);
    }
    if (L.cape) {
        Pt back = along(j.neck, j.lean + kPi, 0.05 * H);
        c.polygon({back, j.neck, {j.hip.x - 0.22 * H, j.hip.y + 0.1 * H}, {j.hip.x - 0.05 * H, j.hip.y + 0.12 * H}},
                  L.team.scaled(0.75));
    }
    // The sword is in the back hand, so it is painted before the torso; the other weapons wait
    // until after the head.
    if (L.gear == Gear::ShieldSword) heldWeapon(c, L.gear, L, j, p);
    if (!L.bust) limb(c, j.shoulder, j.elbowB, j.handB, limbT * 0.85, L.skin.scaled(0.85));
    limb(c, j.hip, j.kneeB, j.footB, limbT, L.trim.scaled(0.75));
    // Torso: armour with a tabard in the side's colour.
    c.line(j.hip.x, j.hip.y, j.neck.x, j.neck.y, 0.2 * H * L.bulk + 3, kInk);
    c.line(j.hip.x, j.hip.y, j.neck.x, j.neck.y, 0.2 * H * L.bulk, L.armor);
    // The tabard is narrower than the armour and stops at the shoulder, so armour stays visible on
    // both sides and at the neck.
    c.line(j.hip.x, j.hip.y, j.shoulder.x, j.shoulder.y, 0.1 * H * L.bulk, L.team);
    Pt belt = {j.hip.x + (j.neck.x - j.hip.x) * 0.2, j.hip.y + (j.neck.y - j.hip.y) * 0.2};
    c.circle(belt.x, belt.y, 0.04 * H, L.trim);
    limb(c, j.hip, j.kneeF, j.footF, limbT, L.trim);
    c.ellipse(j.footF.x + 0.03 * H, j.footF.y, 0.06 * H, 0.03 * H, kInk);
    c.ellipse(j.footB.x + 0.03 * H, j.footB.y, 0.06 * H, 0.03 * H, kInk);
    head(c, L, j);
    // A bust ends here, without front arm, shoulder plate or front-hand weapon. The back arm was
    // skipped above.
    if (L.bust) return;
    c.circle(j.shoulder.x, j.shoulder.y, 0.07 * H * L.bulk, L.armor.scaled(1.15));
    if (L.gear == Gear::Bow || L.gear == Gear::Spear || L.gear == Gear::Club || L.gear == Gear::Halberd ||
        L.gear == Gear::Blades)
        heldWeapon(c, L.gear, L, j, p);
    // Painted after the weapon so that the hand closes over the shaft.
    limb(c, j.shoulder, j.elbowF, j.handF, limbT * 0.85, L.skin);
    c.circle(j.handF.x, j.handF.y, limbT * 0.6, L.skin.scaled(0.9));
    if (L.gear == Gear::ShieldSword) shield(c, L, j);
}

// Runs solve on its own, so the hand matches drawBody only for the same height, pose and foot
// position. The angle is the one heldWeapon uses, which keeps the spear turning with a falling
// body.
void Figure::drawWeapon(Canvas& c, const FigureLook& L, const WeaponLook& w, const Pose& p, double fx, double fy) {
    Joints j = solve(L, p, fx, fy);
    double H = L.height;
    double ang = p.weapon + j.lean - p.lean;
    Pt h = j.handF;
    Pt a = along(h, ang, -0.4 * H), b = along(h, ang, 0.8 * H);
    c.line(a.x, a.y, b.x, b.y, 0.04 * H + 2.5, kInk);
    c.line(a.x, a.y, b.x, b.y, 0.04 * H, w.shaft);
    if (w.style == 1) {  // dragon coils along the shaft
        // The shaft is 1.2 heights long and the last coil lies 1.0 from its butt, so the six stay
        // on it, on alternating sides.
        for (int k = 0; k < 6; ++k) {
            Pt q = along(a, ang, 0.18 * H * k + 0.1 * H);
            Pt s = along(q, ang + kPi / 2, (k % 2 ? 1 : -1) * 0.03 * H);
            c.circle(s.x, s.y, 0.025 * H, w.head);
        }
    }
    double headLen = 0.17 * H, headW = 0.05 * H;
    if (w.style == 2) headW = 0.07 * H;
    Pt tip = along(b, ang, headLen);
    Pt s1 = along(b, ang + kPi / 2, headW), s2 = along(b, ang - kPi / 2, headW);
    // The dark head is pushed out by 1.5 at each corner, so a rim remains when the coloured one
    // covers it.
    c.polygon({along(tip, ang, 1.5), along(s1, ang + kPi / 2, 1.5), along(s2, ang - kPi / 2, 1.5)}, kInk);
    c.polygon({tip, s1, s2}, w.head);
    if (w.style == 3)
        for (int s : {1, -1}) {
            Pt q = along(b, ang + s * kPi / 2, 0.05 * H);
            Pt e = along(along(q, ang + s * kPi / 2, 0.06 * H), ang, -0.05 * H);
            c.line(q.x, q.y, e.x, e.y, 3, w.head);
        }
    if (w.style == 4) {
        Pt q = along(b, ang, headLen * 0.5);
        Pt z1 = along(along(q, ang + kPi / 2, 0.1 * H), ang, -0.04 * H);
        Pt z2 = along(along(q, ang - kPi / 2, 0.1 * H), ang, 0.04 * H);
        c.line(q.x, q.y, z1.x, z1.y, 2.5, Rgba(250, 250, 140));
        c.line(q.x, q.y, z2.x, z2.y, 2.5, Rgba(250, 250, 140));
        c.glow(tip.x, tip.y, 0.12 * H, Rgba(160, 200, 255, 200));
    }
    // Tassel under the head.
    Pt t0 = b, t1 = {b.x - 0.06 * H, b.y + 0.1 * H};
    c.line(t0.x, t0.y, t1.x, t1.y, 0.05 * H, w.tassel);
    // The gripping hand is drawn over the shaft so the spear sits in it.
    c.circle(h.x, h.y, 0.075 * H * 0.55, L.skin.scaled(0.9));
}

void Figure::drawPortrait(Canvas& c, const FigureLook& look, bool faceLeft) {
    // The figure goes on its own canvas first, so that flipping it leaves what c already holds
    // unmirrored.
    Canvas tmp(c.width(), c.height());
    FigureLook L = look;
    // The body is made far taller than the canvas so the head fills it. For a canvas 100 high the
    // height is 260 and the feet are at y 254, which puts the head centre near y 30 with a radius
    // of 22. Most of the body falls outside the canvas.
    L.height = c.height() * 2.6;
    L.banner = false;
    // Needed besides bust: drawBody paints a ShieldSword blade without looking at bust.
    L.gear = Gear::None;
    L.bust = true;
    L.bulk *= 1.6;
    Pose p;
    p.armF = 1.0; p.elbowF = 0.5; p.armB = -0.3; p.elbowB = 0.0;  // arms off the face
    double fx = c.width() * 0.5, fy = c.height() * 0.2 + 0.9 * L.height;
    Figure::drawBody(tmp, L, p, fx, fy);
    c.draw(faceLeft ? tmp.flippedX() : tmp, 0, 0);
}
