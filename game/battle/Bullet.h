#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Sprite.h"
#include "game/math/Vector2D.h"

class GameObject;

// An arrow of an archer or a tower: flies a quadratic curve at the unit it
// was fired at, following it, and strikes after the flight time fixed at
// launch (world time).
class Bullet : public engine::Sprite {
public:
    Bullet(std::unique_ptr<engine::Sprite> picture, GameObject& shooter, double curve = 0.5);

    void onAdded() override;
    void onUpdate(double dt) override;
    void FireTo(const Vector2D& from, GameObject& target);
    Vector2D GetControlPos(const Vector2D& p0, const Vector2D& p2) const;

    double speed = 1200;
    double damage = 10;
    double curveDegree;
    engine::Handle<GameObject> shooter;
    engine::Handle<GameObject> targetObj;
    Vector2D firePos;
    double tolTime = 0;
    double curTime = 0;

private:
    std::string shooterId_;
    std::unique_ptr<engine::Entity> src_;
};
