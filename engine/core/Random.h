#pragma once

#include <cstdint>
#include <initializer_list>

namespace engine {

// Seedable random source (xoshiro256**); the same seed gives the same run.
// Each owner that needs a reproducible run (a battle) holds its own.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    // One seed from several numbers (a run's seed, a gate, an attempt).
    static std::uint64_t mixSeed(std::initializer_list<std::uint64_t> parts);
    void reseed(std::uint64_t seed);
    std::uint64_t nextU64();
    // In [0, 1).
    double next();
    // In [0, n); 0 when n <= 0.
    int nextInt(int n);
    // In [lo, hi); lo when hi <= lo.
    double range(double lo, double hi);
    // In [lo, hi], both ends included; lo when hi <= lo.
    int rangeInt(int lo, int hi);
    // True with probability p (never for p <= 0, always for p >= 1); draws once either way.
    bool chance(double p);

private:
    std::uint64_t s_[4];
};

}  // namespace engine
