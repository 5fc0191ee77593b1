#pragma once

#include "engine/core/Handle.h"
#include "game/battle/buf/Buf.h"

namespace engine {
class Sprite;
}

// A whirl: the unit circles 100 px either side of a moving cyclone, its
// picture bobbing 50 px, until the seconds run out. Once the cyclone is gone
// the unit circles its last position.
class WindBuf : public Buf {
public:
    WindBuf(engine::Handle<engine::Sprite> cyclone, double seconds);
    void onStart() override;
    void onStop() override;

    engine::Handle<engine::Sprite> windX;
    double lastX = 0;
    double duration = 0;
    double angle = 0;

protected:
    void tick(double dt) override;

private:
    bool started_ = false;
};
