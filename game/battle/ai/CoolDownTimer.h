#pragma once

#include "engine/core/Component.h"

// A cool-down in world time: ready once its counter has run down to 0.
class CoolDownTimer : public engine::Component {
public:
    explicit CoolDownTimer(double seconds = 0) : counter(seconds) {}
    // A negative time leaves the counter as it is.
    void setTimer(double t) {
        if (t >= 0) counter = t;
    }
    void onUpdate(double dt) override {
        if (counter > 0) counter -= dt;
    }
    bool ifCool() const { return counter <= 0; }

    double counter;
};
