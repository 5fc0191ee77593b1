#pragma once
#include "tools/assetgen/Canvas.h"

enum class Wear { Intact, Damaged, Crumbled };
enum class Building { Castle, Barricade, ArrowTower, FireTower };

// Buildings drawn on their base at the bottom middle, facing right unless told otherwise.
class BuildingArt {
public:
    static constexpr int kW = 340;
    static constexpr int kH = 360;
    static constexpr int kBaseY = 350;
    // The body (behind the units) and the front part (the gate or wall drawn over them).
    static Canvas body(Building b, Wear w, Rgba team, bool faceLeft, int frame);
    static Canvas front(Building b, Wear w, Rgba team, bool faceLeft, int frame);
    static Canvas fireBlast(int frame, int frames, bool shooting);
};
