#pragma once

#include "engine/core/Handle.h"
#include "game/battle/buf/Buf.h"

namespace engine {
class Entity;
}

// A poison: int(T / 2) ticks of D / T spell damage, one every 2 s. A time of
// zero, less or not a number deals all of D in one tick at 2 s.
class PoisonBuf : public Buf {
public:
    PoisonBuf(double t, double d);
    void onStart() override;
    void onStop() override;

    int time = 1;
    double damage = 0;
    double interval = 2;
    double delayT = 0;
    int timeNum = 0;
    engine::Handle<engine::Entity> mcEntity;
    // The poisoner's unit id in the battle log.
    long caster = -1;

protected:
    void tick(double dt) override;
};
