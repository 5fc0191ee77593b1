/*
 * Decides whether a local point lies on the area, falling back from the set rectangle to the
 * sprite's picture bounds, then its natural size.
 */
#include "engine/core/PointerArea.h"

#include "engine/core/Entity.h"
#include "engine/core/Sprite.h"

namespace engine {

bool PointerArea::contains(float x, float y) const {
    Rect r;
    if (area) {
        r = *area;
    } else {
        const Sprite* s = owner() ? owner()->sprite() : nullptr;
        if (!s) return false;
        if (!s->pictureBounds(r)) r = {0, 0, s->naturalWidth(), s->naturalHeight()};
    }
    // Right and bottom edges are outside, so touching areas never share a point.
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

}  // namespace engine
