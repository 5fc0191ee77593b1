#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "game/battle/GameObject.h"

class BuildingVo;

// A castle, barricade, arrow tower or fire tower: stands where the gate puts
// it, shows its damage, shoots when it is a tower and, on the enemy's side,
// bars the hero's way. Its front draws over the units and carries the HP bar.
class Building : public GameObject {
public:
    Building(MovieFactory& lib, const BuildingVo& vo);
    ~Building() override;

    void onAdded() override;
    void onRemoved() override;
    void onLogic(double dt) override;
    void hurt(double amount, bool critical = false, int side = 1, int type = 1) override;
    void setXY(double nx, double ny) override;
    void setDirection(int d) override;
    // A building's look follows its HP only.
    void Play(const std::string& name, bool loop = true) override { (void)name, (void)loop; }

    // The smallest x of the enemy's standing obstacles; mapWidth when none.
    double getWalkLine() const;

    std::string subType;
    bool bObstruct = true;
    bool canAttack = false;
    SheetSprite* relatedMc = nullptr;
    engine::Handle<engine::Entity> frontEntity;
    double shakeT = 0;
    double atkInterval = 0;

private:
    void setLook(const std::string& body, const std::string& front);
    void fire(GameObject& target);

    std::unique_ptr<SheetSprite> front_;  // until onAdded hands it to the cover layer
};
