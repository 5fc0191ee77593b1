#pragma once

#include <cstdint>

namespace engine {

// Seedable random source (xoshiro256**); the same seed gives the same run.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t nextU64();
    // In [0, 1).
    double next();
    // In [0, n); 0 when n <= 0.
    int nextInt(int n);

private:
    std::uint64_t s_[4];
};

}  // namespace engine
