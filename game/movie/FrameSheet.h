#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Graphics.h"
#include "game/movie/ItemSymbol.h"

using FrameList = std::vector<std::shared_ptr<ItemSymbol>>;

// One animation as one sprite plays it: the sheet's shared frame list and
// this player's own position in it.
class FrameSheet {
public:
    FrameSheet(std::string name, std::shared_ptr<const FrameList> frames);

    void restart();
    // One frame on, back to 0 after the last; looped is true exactly when it wrapped.
    void nextFrame();
    // Frame n modulo the frame count.
    void gotoFrame(int n);

    // Largest stored frame width and height (not untrimmed, not scaled).
    int get_width() const;
    int get_height() const;

    // The frame showing now; null for an animation without frames.
    const std::shared_ptr<ItemSymbol>& current() const;
    void draw(engine::Graphics& g) const;

    std::string name;
    // The animation's place in its sheet (-1 when made outside one): frame
    // scripts are keyed by it.
    int animId = -1;
    std::shared_ptr<const FrameList> itemArr;
    int index = 0;
    bool looped = false;
    int totalFrames = 0;
};
