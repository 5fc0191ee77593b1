#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Sprite.h"
#include "game/Art.h"

class KeyboardButton;
class TextureImage;
namespace engine {
class Entity;
}

// The two carried items beside the info panel: each slot's icon (number 0
// when empty) under a button that only a pointer can press, which empties
// that slot.
class CarriedPanel : public engine::Sprite {
public:
    struct Slots {
        const std::vector<std::string>* ids;               // the screen's item list
        std::function<std::string(int)> get;               // slot 1 or 2
        std::function<void(int, const std::string&)> set;  // saves
    };
    struct Art {
        std::string icon;       // the icon's name before its number (common atlas)
        std::string title;      // the title picture (menu atlas)
        std::string slotBack;   // drawn under each icon (soldiers), "" for none
        std::string slotFront;  // drawn over each icon (skills), "" for none
        bool slotBackCommon = false;
    };

    // The pictures give the menu and common sheets.
    CarriedPanel(const ::Art& pictures, Slots slots, Art art, double startX, double endX);

    void onAdded() override;

    // Redraws both icons from the slots.
    void updateIcons();
    // Whether either slot holds the id.
    bool holds(const std::string& id) const;
    // A press of slot k's button (1 or 2).
    void pressSlot(int k);

    TextureImage* sIcon1 = nullptr;
    TextureImage* sIcon2 = nullptr;
    KeyboardButton* sBtn1 = nullptr;
    KeyboardButton* sBtn2 = nullptr;
    // The id a slot button removed (possibly "-1").
    engine::Signal<std::string> sig1;

private:
    TextureImage* addSlot(engine::Entity& self, int k, double y);

    const ::Art& pictures_;
    Slots slots_;
    Art art_;
    double startX_, endX_;
};
