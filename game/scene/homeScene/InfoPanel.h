#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Entity;
class TextSprite;
}  // namespace engine
class GameContext;
class ObjectVo;

namespace homeScene {

// The home screen's card of the browsed hero: hit points, energy, attack and
// critical chance with the equipped weapon's bonus, the weapon's splash, and
// the carried skills and soldiers. Put it on an entity with a sprite that
// places the card.
class InfoPanel : public engine::Component {
public:
    explicit InfoPanel(GameContext& ctx);

    void onAdded() override;
    // Shows the hero at the save's hero level; an id the tables lack keeps
    // the texts as they are (logged).
    void changeHero(const std::string& id);

    // A fraction as a whole percent, truncated: 0.29 gives 28.
    static int percent(double fraction);

    std::shared_ptr<ObjectVo> heroVo;
    std::shared_ptr<ObjectVo> weaponVo;
    engine::Entity* content = nullptr;
    engine::TextSprite* value1 = nullptr;
    engine::TextSprite* value2 = nullptr;
    engine::TextSprite* value3 = nullptr;
    engine::TextSprite* value3plus = nullptr;
    engine::TextSprite* value5 = nullptr;
    engine::TextSprite* value5plus = nullptr;
    engine::TextSprite* value6 = nullptr;

private:
    void showHero();
    // The icon number of a carried item: 1 + its place in the list, 0 for an empty slot.
    static int iconNumber(const std::vector<std::string>& ids, const std::string& id, const char* what);

    GameContext& ctx_;
};

}  // namespace homeScene
