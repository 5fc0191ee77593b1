#pragma once
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

enum class Hat { Helmet, Plume, Band, Feathers, Crown, Hood };
enum class Gear { None, Spear, Bow, ShieldSword, Club, Halberd, Blades };

// How one kind of unit looks: drawn facing right with its feet on the origin.
struct FigureLook {
    double height = 100;  // feet to top of head
    double bulk = 1.0;    // body width factor
    Rgba team;            // side colour (tabard, banner, plume)
    Rgba armor;
    Rgba trim;
    Rgba skin = Rgba(238, 196, 150);
    Hat hat = Hat::Helmet;
    Gear gear = Gear::Spear;  // what the body sheet holds; heroes hold nothing (their weapon is its own sheet)
    Gear weaponPose = Gear::Spear;  // how the arms move
    bool banner = false;  // back banner of lane soldiers
    bool cape = false;
    bool eyePatch = false;
    bool beard = false;
    bool bust = false;    // portraits: head and shoulders, no arms
    Rgba weapon = Rgba(150, 110, 70);    // shaft
    Rgba weaponTip = Rgba(220, 225, 235);
};

// A hero's spear as drawn in a weapon sheet.
struct WeaponLook {
    Rgba shaft;
    Rgba head;
    Rgba tassel;
    int style = 0;  // 0 plain, 1 dragon, 2 golden, 3 thorned, 4 lightning
};

enum class Act { Idle, Move, Attack, Beat, Die, Died, Standup, Prepare, Skill, Win };

struct Pose {
    double lean = 0, bob = 0;
    double legF = 0.1, legB = -0.1, kneeF = 0, kneeB = 0;
    double armF = 0.4, elbowF = -0.6, armB = 0.2, elbowB = -0.4;
    double weapon = -1.2;  // absolute angle of the held weapon (0 = forward, negative = up)
    double fall = 0;       // whole-body turn about the feet (negative = backwards)
    double glow = 0;       // charging aura
    double drawBow = 0;
};

// Humanoid unit drawing: poses for every animation, the body and the hero's weapon.
class Figure {
public:
    static int frameCount(Act act);
    static Pose pose(Act act, int i, int n, const std::vector<int>& hits, Gear style);
    // Draw on a canvas of the given size with the feet at (fx, fy), scaled by the look's height.
    static void drawBody(Canvas& c, const FigureLook& look, const Pose& p, double fx, double fy);
    static void drawWeapon(Canvas& c, const FigureLook& look, const WeaponLook& w, const Pose& p, double fx, double fy);
    static void drawPortrait(Canvas& c, const FigureLook& look, bool faceLeft);
};
