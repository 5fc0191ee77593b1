#pragma once
#include "tools/assetgen/Canvas.h"

// The battle maps' three parallax layers and the wide menu pictures; all tile seamlessly in x.
class MapArt {
public:
    static Canvas sky(int map);       // 512x540, opaque
    static Canvas distant(int map);   // 1024x540, clear above the skyline
    static Canvas ground(int map);    // 1026x540: one period of 1024 plus a dropped column each side
    static Canvas chapterMap();       // the gate map chapter, 960x540
    static Canvas menuBackdrop();     // 1280x720
    static Canvas titleArt();         // 1280x720 without the caption
    static Canvas openingCard();      // 1280x662
};
