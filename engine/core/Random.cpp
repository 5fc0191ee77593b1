/*
 * Produces repeatable random numbers: a seed is spread over four state words, and the draws all
 * come from nextU64. Each draw advances that state, so adding, dropping or reordering calls
 * changes the results that follow.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    // splitmix advances seed through its reference, so the words differ and cannot all be zero, a
    // state the generator would never leave.
    for (auto& s : s_) s = splitmix(seed);
}

std::uint64_t Random::nextU64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

// Keeps the top 53 bits, which a double holds exactly, so the result stays below 1.
double Random::next() { return static_cast<double>(nextU64() >> 11) * 0x1.0p-53; }

int Random::nextInt(int n) { return n <= 0 ? 0 : static_cast<int>(next() * n); }

double Random::range(double lo, double hi) { return hi <= lo ? lo : lo + (hi - lo) * next(); }

int Random::rangeInt(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first, since the full int range spans 2^32 values. For 1 to 6 the span is 6, and a
    // draw of 0.5 gives 1 + 3 = 4.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(static_cast<double>(span) * next()));
}

bool Random::chance(double p) { return next() < p; }

std::uint64_t Random::mixSeed(std::initializer_list<std::uint64_t> parts) {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (std::uint64_t part : parts) {
        // Each part is mixed into the hash so far, so the order of the parts matters.
        std::uint64_t x = h ^ part;
        h = splitmix(x);
    }
    return h;
}

}  // namespace engine
