#pragma once

// A 2D vector of reals: battle positions, directions and arrow curves.
class Vector2D {
public:
    Vector2D(double x = 0, double y = 0) : x(x), y(y) {}

    Vector2D add(const Vector2D& v) const;
    Vector2D subtract(const Vector2D& v) const;
    Vector2D clone() const { return *this; }
    Vector2D get_perpendicular() const;
    double get_length() const;
    double distance(const Vector2D& v) const;
    // In place.
    void multiply(double s);
    // In place; the zero vector gives NaN components.
    void normalize();

    double x = 0, y = 0;
};
