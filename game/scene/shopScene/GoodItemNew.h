#pragma once

#include "engine/core/Sprite.h"
#include "game/vo/GoodVo.h"

class Art;
class KeyboardButton;

// One card of the shop: panel, picture, title, text and a button face; the
// novice pack's card once taken shows no face.
class GoodItemNew : public engine::Sprite {
public:
    static constexpr double kWidth = 280, kHeight = 200;

    GoodItemNew(const Art& art, GoodVo data, bool taken);

    void onAdded() override;
    // The novice pack has just been taken: the face hides.
    void showTaken();

    GoodVo data;
    // Null on a card without a face.
    KeyboardButton* face = nullptr;

private:
    const Art& art_;
    bool taken_;
};
