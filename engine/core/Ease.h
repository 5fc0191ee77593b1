/*
 * Gives every curve one plain function signature, so a caller can store its choice as a pointer
 * and swap curves freely.
 */
#pragma once

namespace engine {

// Easing functions: progress 0..1 in, eased progress out (0 -> 0, 1 -> 1).
using Ease = double (*)(double);

namespace ease {
double linear(double t);
double quadOut(double t);
double quadInOut(double t);
double cubeIn(double t);
double cubeOut(double t);
double cubeInOut(double t);
double quartIn(double t);
double quintIn(double t);
double quintOut(double t);
double sineIn(double t);
double sineOut(double t);
double circIn(double t);
double circOut(double t);
double circInOut(double t);
double expoOut(double t);
// Passes 1 on the way, peaking near 1.1 around t = 0.58.
double backOut(double t);
double elasticOut(double t);
double bounceOut(double t);
}  // namespace ease

}  // namespace engine
