/*
 * Maps progress to eased progress with stateless polynomials, trigonometry and powers. The In
 * curves start slowly, the Out curves end slowly, and the InOut ones join two halves at t = 0.5,
 * where both give 0.5. Input is not clamped, so callers keep t within 0..1.
 */
#include "engine/core/Ease.h"

#include <cmath>
#include <numbers>

namespace engine::ease {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kOvershoot = 1.70158;
constexpr double kElasticPeriod = 0.4;
}  // namespace

double linear(double t) { return t; }
double quadOut(double t) { return t * (2 - t); }
double quadInOut(double t) { return t < 0.5 ? 2 * t * t : -2 * t * t + 4 * t - 1; }
double cubeIn(double t) { return t * t * t; }
double cubeOut(double t) {
    const double u = t - 1;
    return 1 + u * u * u;
}
double cubeInOut(double t) {
    if (t < 0.5) return 4 * t * t * t;
    const double u = 2 * t - 2;
    return 0.5 * u * u * u + 1;
}
double quartIn(double t) { return t * t * t * t; }
double quintIn(double t) { return t * t * t * t * t; }
double quintOut(double t) {
    const double u = t - 1;
    return 1 + u * u * u * u * u;
}
// cos(pi / 2) is not exactly 0 in floating point; the guard returns exactly 1 at the end.
double sineIn(double t) { return t >= 1 ? 1 : 1 - std::cos(kPi / 2 * t); }
double sineOut(double t) { return std::sin(kPi / 2 * t); }
double circIn(double t) { return 1 - std::sqrt(1 - t * t); }
double circOut(double t) {
    const double u = t - 1;
    return std::sqrt(1 - u * u);
}
double circInOut(double t) {
    if (t < 0.5) return 0.5 * (1 - std::sqrt(1 - 4 * t * t));
    const double u = 2 * t - 2;
    return 0.5 * (std::sqrt(1 - u * u) + 1);
}
// Without the guard t = 1 would give 1 - 2^-10, about 0.999.
double expoOut(double t) { return t >= 1 ? 1 : 1 - std::pow(2, -10 * t); }
double backOut(double t) {
    const double u = t - 1;
    return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
}
double elasticOut(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2, -10 * t) * std::sin((t - kElasticPeriod / 4) * (2 * kPi) / kElasticPeriod) + 1;
}
// Four parabolas, each shifted to its own low point. For t = 0.5 the second applies: t becomes
// about -0.045 and the result is 0.765625.
double bounceOut(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

}  // namespace engine::ease
