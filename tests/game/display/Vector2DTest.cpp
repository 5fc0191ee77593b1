/*
 * Checks the vector arithmetic on small numbers: operations that return a new vector must leave
 * their operand alone, while multiply and normalize change it in place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/math/Vector2D.h"

TEST(Vector2D, Arithmetic) {
    const Vector2D a(3, 4), b(-1, 2);
    auto is = [](const Vector2D& v, double x, double y) { return v.x == x && v.y == y; };
    EXPECT_TRUE(is(Vector2D(), 0, 0));
    EXPECT_TRUE(is(a.add(b), 2, 6));
    EXPECT_TRUE(is(a.subtract(b), 4, 2));
    EXPECT_TRUE(is(a.get_perpendicular(), -4, 3));
    EXPECT_DOUBLE_EQ(a.get_length(), 5);
    EXPECT_DOUBLE_EQ(a.distance(b), std::sqrt(16.0 + 4.0));
    EXPECT_TRUE(is(a, 3, 4));  // the new-vector operations leave it alone

    Vector2D c = a.clone();
    c.multiply(2);
    EXPECT_TRUE(is(c, 6, 8));
    EXPECT_TRUE(is(a, 3, 4));
    c.normalize();
    EXPECT_DOUBLE_EQ(c.x, 0.6);
    EXPECT_DOUBLE_EQ(c.y, 0.8);

    // Dividing by a length of zero gives NaN. NaN is not equal even to itself, hence isnan.
    Vector2D zero;
    zero.normalize();
    EXPECT_TRUE(std::isnan(zero.x));
    EXPECT_TRUE(std::isnan(zero.y));
}
