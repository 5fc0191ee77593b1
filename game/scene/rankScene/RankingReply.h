#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/vo/RankingVo.h"

namespace engine {
class Random;
}

// The game server's world-ranking reply as the ranking screen reads it. It
// is outside input: every member is type-checked, numbers are read with
// saturation and texts lose their control characters, so no value can stop
// the screen half-way through a page.
class RankingReply {
public:
    // More rows are not shown (20 pages of 5).
    static constexpr std::size_t kMaxRows = 100;
    // Names are cut to this many characters.
    static constexpr std::size_t kMaxNameLength = 8;

    // Not JSON, not an object, or no object `out` with an object `topme` and
    // an array `tops`: a reply without a result.
    static RankingReply read(const std::string& text, engine::Random& random);

    bool result = false;
    // The player's own row; none where the reply gave nothing readable.
    std::optional<std::string> selfRank, selfName, selfLevel, selfStars;
    std::vector<RankingVo> rows;

    // A shown number: numbers and numeric texts truncated toward zero and
    // saturated; anything else 0.
    static int number(const nlohmann::json& value);
    // A shown text: texts without control characters, cut to maxLength
    // characters; numbers as their integer text; none for anything else.
    static std::optional<std::string> text(const nlohmann::json& value, std::size_t maxLength);
    // A user id: a text as it is, a number as its decimal text.
    static std::string idText(const nlohmann::json& value);
    // The text without control characters, at most maxLength characters (UTF-8).
    static std::string cleanText(const std::string& s, std::size_t maxLength);
};
