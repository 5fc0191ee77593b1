#pragma once

#include <string>

#include "game/gui/KeyboardButton.h"

// The game's text button: the background pair of the common sheet is picked
// by the caption's length in characters, the caption is in the button font.
class ScaleKeyboardButton : public KeyboardButton {
public:
    // Throws std::runtime_error when the common sheet is not loaded.
    explicit ScaleKeyboardButton(const std::string& caption);

    // Normal and focused frame keys for a caption of n characters.
    static std::pair<std::string, std::string> backgroundFor(std::size_t n);

    // Changes the caption only; the background stays.
    ScaleKeyboardButton& setText(const std::string& t = "") {
        KeyboardButton::setText(t);
        return *this;
    }

    std::size_t length = 0;
};
