/*
 * Copies one ranking entry and settles its portrait. portraitOf accepts or refuses the avatar
 * text, and the constructor replaces a refusal with a random draw.
 */
#include "game/vo/RankingVo.h"

#include <cmath>

#include "engine/core/Random.h"
#include "game/util/Utils.h"

RankingVo::RankingVo(int rank, std::string id, std::string name, const std::optional<std::string>& avatar, int score,
                     int xp, std::string source, engine::Random& random)
    : rank(rank), id(std::move(id)), name(std::move(name)), star(score), level(xp), source(std::move(source)) {
    const std::optional<int> portrait = portraitOf(avatar);
    // The random source is used only after a refusal, so a valid avatar leaves its sequence
    // untouched.
    portraitId = portrait ? *portrait : 1 + random.nextInt(Utils::kPortraitCount);
}

std::optional<int> RankingVo::portraitOf(const std::optional<std::string>& avatar) {
    if (!avatar || avatar->empty() || *avatar == "-1") return std::nullopt;
    const double n = Utils::integerReading(*avatar);
    // NaN fails both range comparisons, so it needs its own test before the cast. "7" gives 7, "0"
    // gives none.
    if (std::isnan(n) || n < 1 || n > Utils::kPortraitCount) return std::nullopt;
    return static_cast<int>(n);
}
