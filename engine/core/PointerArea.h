#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Graphics.h"
#include "engine/core/Signal.h"

namespace engine {

// Makes its entity take the pointer. Entities without one let the pointer
// through to whatever lies beneath. The area is in the entity's own
// coordinates; without one it is the sprite's picture (its natural size).
class PointerArea : public Component {
public:
    PointerArea() = default;
    explicit PointerArea(Rect rect) : area(rect) {}

    // Whether a point in the entity's own coordinates lies on it.
    bool contains(float x, float y) const;

    std::optional<Rect> area;
    // False: the pointer passes through, as if there were no area.
    bool enabled = true;

    // The pointer came onto / left the area.
    Signal<> over;
    Signal<> out;
    // The pointer went down on the area; it went up after going down here
    // (wherever it is then); it went down and up on the area (a press).
    Signal<> down;
    Signal<> up;
    Signal<> press;
};

}  // namespace engine
