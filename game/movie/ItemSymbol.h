#pragma once

#include <memory>
#include <string>

#include "engine/core/Graphics.h"

// One frame of a sprite sheet: where it lies in the atlas, whether it is
// stored turned, its trim offsets, untrimmed size and the sheet's anchor.
class ItemSymbol {
public:
    // rotated: stored turned 90 degrees clockwise (width and height are the
    // stored, turned sizes).
    ItemSymbol(std::string key, std::shared_ptr<engine::Texture> texture, int x, int y, int width, int height,
               bool rotated);
    // A record over a whole plain texture: upright, no offset, no anchor, scale 1.
    static std::shared_ptr<ItemSymbol> cover(std::string key, std::shared_ptr<engine::Texture> texture);

    // Trim offsets and the untrimmed size in atlas pixels, the anchor in drawn
    // pixels; a 0 size keeps the stored one. scale 0 counts as 1.
    void setOffset(int offsetX, int offsetY, int anchorX, int anchorY, int originalW, int originalH, double scale);

    // Draws the frame upright with its trim offset, the sheet's anchor on the origin.
    void draw(engine::Graphics& g) const {
        if (!texture) return;
        // Only the transform moves, so only the transform is put back.
        const engine::Matrix was = g.matrix();
        g.translate(quad_.x, quad_.y);
        if (quad_.scaled) g.scale(quad_.scale, quad_.scale);
        if (rotated) g.rotate(-90);
        g.drawSubTexture(*texture, 0, 0, quad_.sx, quad_.sy, quad_.sw, quad_.sh);
        g.setMatrix(was);
    }
    // The same, unless the frame lies wholly off the drawing area.
    void drawShown(engine::Graphics& g) const {
        if (g.touches(quad_.bounds)) draw(g);
    }
    // The rectangle draw() covers, in the drawing sprite's coordinates.
    engine::Rect bounds() const { return quad_.bounds; }
    // The untrimmed upright frame at 1/scale in a texture of its own; made on
    // the first request, then kept. Needs a running app (its back end draws it).
    std::shared_ptr<engine::Texture> getSubTexture();

    // Read freely; set only through the constructor and setOffset, which
    // work out what drawing needs from them.
    std::string name;
    std::shared_ptr<engine::Texture> texture;
    int x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
    int offsetX = 0, offsetY = 0;
    int originalW = 0, originalH = 0;
    int anchorX = 0, anchorY = 0;
    double scaleV = 1;
    double staX = 0, staY = 0;
    std::shared_ptr<engine::Texture> subTexture;

private:
    // The fields above as drawing uses them, in floats.
    struct Quad {
        float x = 0, y = 0, scale = 1;
        bool scaled = false;
        float sx = 0, sy = 0, sw = 0, sh = 0;
        engine::Rect bounds;
    };
    void settle();
    Quad quad_;
};
