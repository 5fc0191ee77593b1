/*
 * Moves an arrow along a quadratic Bezier curve whose end and control point are worked out anew
 * each frame from the target's present place. FireTo must come before the first update, since it
 * sets the target, the start and the flight time. An arrow whose target is gone disposes of its
 * own entity.
 */
#include "game/battle/Bullet.h"

#include <cmath>
#include <numbers>

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"
#include "game/scene/GameScene.h"

Bullet::Bullet(std::unique_ptr<engine::Sprite> picture, GameObject& from, double curve)
    : curveDegree(curve), shooter(from.unitHandle()), shooterId_(from.id) {
    src_ = std::make_unique<engine::Entity>("arrow");
    src_->add(std::move(picture));
}

void Bullet::onAdded() {
    if (src_) owner()->addChild(std::move(src_));
}

void Bullet::FireTo(const Vector2D& from, GameObject& target) {
    setXY(from.x, from.y);
    firePos = from;
    targetObj = target.unitHandle();
    const Vector2D aim = target.get_pos().add(target.shootPos);
    // A distance of 600 at speed 1200 takes 0.5 s, however far the target then moves.
    tolTime = aim.distance(from) / speed;
    curTime = 0;
}

Vector2D Bullet::GetControlPos(const Vector2D& p0, const Vector2D& p2) const {
    const double d = p2.distance(p0);
    const Vector2D v = p2.subtract(p0);
    const Vector2D m((p0.x + p2.x) / 2, (p0.y + p2.y) / 2);
    Vector2D n(-v.y, v.x);
    // Negative y is up, so the arc bows upwards in either direction.
    if (n.y > 0) n = Vector2D(-n.x, -n.y);
    const double len = n.get_length();
    if (len == 0) return m;
    const double a = std::atan2(v.y, v.x);
    // A level shot over 600 with curveDegree 0.5 lifts the control point by 300; a vertical shot
    // stays straight.
    const double s = d * curveDegree * std::abs(std::cos(a)) / len;
    return Vector2D(m.x + n.x * s, m.y + n.y * s);
}

void Bullet::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    GameObject* target = targetObj.get();
    if (!target) {
        owner()->dispose();
        return;
    }
    curTime += dt;
    double t = curTime / tolTime;
    if (t > 1) {
        // A target that died in flight takes nothing (its hurt does nothing).
        GameScene* scene = target->scene;
        if (scene) scene->setHitSource(shooter.get(), "arrow");
        // Uses the stored id, so the rate still holds when the shooter is gone.
        target->hurt(damage * (scene ? scene->restrictionRate(shooterId_, target->id) : 1));
        owner()->dispose();
        return;
    }
    const Vector2D p0 = firePos;
    const Vector2D p2 = target->get_pos().add(target->shootPos);
    const Vector2D p1 = GetControlPos(p0, p2);
    const double u = 1 - t;
    const Vector2D b(u * u * p0.x + 2 * t * u * p1.x + t * t * p2.x, u * u * p0.y + 2 * t * u * p1.y + t * t * p2.y);
    // Must precede setXY: the angle runs from the old position to the new one.
    setRotation(std::atan2(b.y - y.get(), b.x - x.get()) * 180 / std::numbers::pi);
    setXY(b.x, b.y);
}
