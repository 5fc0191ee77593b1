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
        g.translate(static_cast<float>(staX), static_cast<float>(staY));
        if (scaleV != 1) g.scale(static_cast<float>(scaleV), static_cast<float>(scaleV));
        if (rotated) g.rotate(-90);
        g.drawSubTexture(*texture, 0, 0, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                         static_cast<float>(height));
        g.setMatrix(was);
    }
    // The rectangle draw() covers, in the drawing sprite's coordinates.
    engine::Rect bounds() const {
        const auto s = static_cast<float>(scaleV);
        const auto w = static_cast<float>(width) * s, h = static_cast<float>(height) * s;
        // Stored turned: drawn turned back a quarter, so it reaches up by its stored width.
        if (rotated) return {static_cast<float>(staX), static_cast<float>(staY) - w, h, w};
        return {static_cast<float>(staX), static_cast<float>(staY), w, h};
    }
    // The untrimmed upright frame at 1/scale in a texture of its own; made on
    // the first request, then kept. Needs a running app (its back end draws it).
    std::shared_ptr<engine::Texture> getSubTexture();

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
};
