#pragma once

#include <array>

#include "engine/core/Sprite.h"

class Art;
class KeyboardButton;
class SaveData;
class TextureImage;

// One gate on the map: an open, focused or locked tower (a chapter's fifth
// gate is a bigger fort), the bobbing arrow on the current gate, a lock or
// the stars won.
class TowerBtnTV : public engine::Sprite {
public:
    // curMap is the current gate, already in range.
    TowerBtnTV(const Art& art, const SaveData& save, int index, bool type, int curMap);

    void onAdded() override;
    // Three stars, the first n filled.
    void showStar(int n);

    int _index;
    bool _type;
    bool locked;
    bool current;
    KeyboardButton* btn = nullptr;
    std::array<TextureImage*, 3> stars{};

private:
    const Art& art_;
    const SaveData& save_;
};
