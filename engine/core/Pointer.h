#pragma once

#include "engine/core/Graphics.h"
#include "engine/core/Handle.h"
#include "engine/core/Signal.h"

namespace engine {

class Entity;
class PointerArea;

// The pointer (mouse, air mouse, a finger): moves, goes down and up at
// points in the root's coordinates (window pixels). One hit test finds the
// topmost visible entity with a PointerArea under the point, in drawing
// order; hidden or transparent sprites and clip rectangles hide their
// subtree from it as from drawing. The area the pointer went down on hears
// the up wherever it happens, and a press when the up is on it too.
class Pointer {
public:
    void move(Entity& root, float x, float y);
    void press(Entity& root, float x, float y);
    void release(Entity& root, float x, float y);
    // The pointer left the window (or a finger was lifted): nothing is under it.
    void leave();
    // The app was hidden: a pointer that is down goes up where it is, without
    // a press, and nothing is under it any more.
    void cancel();

    static PointerArea* hit(Entity& root, float x, float y);
    // The point in an entity's own coordinates, or false when some sprite on
    // the way squashes it to nothing.
    static bool toLocal(const Entity& e, float x, float y, float& lx, float& ly);
    // A point in an entity's own coordinates in the root's.
    static void toRoot(const Entity& e, float lx, float ly, float& x, float& y);

    float x() const { return x_; }
    float y() const { return y_; }
    bool isDown() const { return downAt_; }
    PointerArea* over() const { return over_.get(); }

private:
    void setOver(PointerArea* area);

    float x_ = 0, y_ = 0;
    bool downAt_ = false;
    Handle<PointerArea> over_, down_;
};

}  // namespace engine
