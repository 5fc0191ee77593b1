#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class GameObject;
class GameScene;

// A timed condition on a unit, on its own entity under the unit's above layer.
// It ends by its own clock, by the unit's death (seen at its next update) or
// with the unit.
class Buf : public engine::Component {
public:
    void onStart() override;
    void onUpdate(double dt) override;
    void release();

    engine::Handle<GameObject> user;
    GameScene* scene = nullptr;

protected:
    // One step of the effect's clock on a living unit.
    virtual void tick(double dt) = 0;
};
