#pragma once

#include "engine/core/Handle.h"
#include "game/battle/buf/Buf.h"

namespace engine {
class Entity;
}

// A stun: the unit is out of normal play looping "beat" under a "vertigo"
// picture for the given seconds.
class ComaBuf : public Buf {
public:
    explicit ComaBuf(double seconds) : duration(seconds) {}
    void onStart() override;
    void onStop() override;

    double duration;
    double delayT = 0;
    engine::Handle<engine::Entity> mcLayer;

protected:
    void tick(double dt) override;

private:
    bool started_ = false;
};
