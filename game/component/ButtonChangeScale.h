#pragma once

#include "engine/core/Component.h"

namespace engine {
class ImageSprite;
}

// Put beside a KeyboardButton (after it): the button's picture springs to
// 1.1 times its resting scale on focus-in and eases back on focus-out.
class ButtonChangeScale : public engine::Component {
public:
    explicit ButtonChangeScale(double orginScale = 1) : orginScale(orginScale), scale(1.1 * orginScale) {}

    void onAdded() override;

    double orginScale;
    double scale;
    // The picture it scales; null when the entity carried no button.
    engine::ImageSprite* target = nullptr;
};
