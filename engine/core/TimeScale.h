#pragma once

#include "engine/core/AnimValue.h"
#include "engine/core/Component.h"

namespace engine {

// Multiplies the elapsed time of its entity's components and subtree;
// 0 or less stops their updates entirely.
class TimeScale : public Component {
public:
    explicit TimeScale(double s = 1) : scale(s) {}
    void onAdded() override;
    void onRemoved() override;
    AnimValue scale;
};

}  // namespace engine
