/*
 * Plain vector arithmetic: add, subtract and get_perpendicular return new vectors, while multiply
 * and normalize change the object itself.
 */
#include "game/math/Vector2D.h"

#include <cmath>

Vector2D Vector2D::add(const Vector2D& v) const { return Vector2D(x + v.x, y + v.y); }

Vector2D Vector2D::subtract(const Vector2D& v) const { return Vector2D(x - v.x, y - v.y); }

// A quarter turn that keeps the length: (3, 4) gives (-4, 3).
Vector2D Vector2D::get_perpendicular() const { return Vector2D(-y, x); }

double Vector2D::get_length() const { return std::sqrt(x * x + y * y); }

double Vector2D::distance(const Vector2D& v) const {
    const double dx = v.x - x, dy = v.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

void Vector2D::multiply(double s) {
    x *= s;
    y *= s;
}

void Vector2D::normalize() {
    const double len = get_length();
    x /= len;
    y /= len;
}
