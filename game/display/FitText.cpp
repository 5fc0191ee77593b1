/*
 * Puts a string on a text sprite, first dropping characters from its end while even the smallest
 * scale overruns the room, then choosing the final scale.
 */
#include "game/display/FitText.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/TextSprite.h"
#include "game/util/Utils.h"

void showFitted(engine::TextSprite& t, const std::string& s, double room, double scale, double smallest) {
    t.setText(s);
    for (std::size_t n = engine::decodeUtf8(s).size(); n > 1 && t.naturalWidth() * smallest > room; --n)
        t.setText(Utils::cutText(s, n - 1) + "…");
    const double w = t.naturalWidth();
    t.setScale(w * scale > room ? room / w : scale);
}
