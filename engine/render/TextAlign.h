#pragma once

#include <string>

namespace engine {

enum class TextAlign { Left, Center, Right };

// "left", "center"/"centre", "right" (any case); anything else is left.
TextAlign textAlignFromName(const std::string& name);

}  // namespace engine
