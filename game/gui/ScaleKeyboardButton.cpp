/*
 * Builds a text button whose normal and focused pictures both come from the common sheet, chosen
 * by counting the caption's characters rather than its bytes.
 */
#include "game/gui/ScaleKeyboardButton.h"

#include <stdexcept>

#include "engine/render/BitmapFont.h"
#include "game/Art.h"
#include "game/movie/SheetSprite.h"

namespace {

std::size_t characters(const std::string& s) { return engine::decodeUtf8(s).size(); }

KeyboardButton::Image commonImage(const std::string& key) {
    if (!Art::commonUIAsset)
        throw std::runtime_error("text button \"" + key + "\": the common sheet is not loaded");
    return Art::commonUIAsset->getImage(key);
}

}  // namespace

std::pair<std::string, std::string> ScaleKeyboardButton::backgroundFor(std::size_t n) {
    // Counts outside 2 to 4 share pair 1: a caption of 3 gives ui/btn3_1 and ui/btn3_2, one of 7
    // or 0 gives ui/btn1_1 and ui/btn1_2.
    const std::size_t pair = (n >= 2 && n <= 4) ? n : 1;
    const std::string base = "ui/btn" + std::to_string(pair) + "_";
    return {base + "1", base + "2"};
}

ScaleKeyboardButton::ScaleKeyboardButton(const std::string& caption)
    : KeyboardButton(commonImage(backgroundFor(characters(caption)).first), caption,
                     commonImage(backgroundFor(characters(caption)).second), nullptr, nullptr,
                     Art::buttonFont),
      length(characters(caption)) {}
