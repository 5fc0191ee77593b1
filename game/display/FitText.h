#pragma once

#include <string>

namespace engine {
class TextSprite;
}

// Shows s on t at scale, smaller where it would run past room; below smallest
// it is cut instead and ends in "…" (smallest 0: never cut).
void showFitted(engine::TextSprite& t, const std::string& s, double room, double scale, double smallest = 0.55);
