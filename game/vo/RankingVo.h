#pragma once

#include <optional>
#include <string>

namespace engine {
class Random;
}

// One row of the world ranking as the game server sent it.
class RankingVo {
public:
    // An avatar that is absent, "-1", empty or no portrait of 1..29 draws a
    // random portrait from the source.
    RankingVo(int rank, std::string id, std::string name, const std::optional<std::string>& avatar, int score, int xp,
              std::string source, engine::Random& random);

    // The portrait number of an avatar text, none when it names no portrait.
    static std::optional<int> portraitOf(const std::optional<std::string>& avatar);

    int rank = 0;
    std::string id;
    std::string name;
    int portraitId = 1;
    int star = 0;
    int level = 0;
    std::string source;
};
