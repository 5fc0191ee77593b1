/*
 * Turns an alignment name into a TextAlign by comparing a lower-cased copy, so "CENTRE" gives
 * Center and an empty name Left.
 */
#include "engine/render/TextAlign.h"

#include <algorithm>
#include <cctype>

namespace engine {

TextAlign textAlignFromName(const std::string& name) {
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    if (n == "center" || n == "centre") return TextAlign::Center;
    if (n == "right") return TextAlign::Right;
    return TextAlign::Left;
}

}  // namespace engine
