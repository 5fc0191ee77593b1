#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Signal.h"

namespace engine {
class AssetPack;
class Entity;
}  // namespace engine
class GameContext;
class KeyboardButton;
class KeyboardButtonGroup;
class MovieFactory;
class SheetSprite;
class TutorialStepsController;

// The title screen: the title picture and the start button that leads home.
// A player who never won gate 1 gets the opening instead: the opening card,
// the scrolling joke comments, then straight into the first battle.
class StartScene : public engine::Component {
public:
    struct Comment {
        const char* text;
        std::uint32_t rgb;
    };
    static const std::array<Comment, 6> comments;

    StartScene(GameContext& ctx, std::shared_ptr<engine::AssetPack> bootstrap);
    ~StartScene() override;

    // Builds the screen and takes its path by the tutorial step.
    void onAdded() override;
    void onRemoved() override;

    // One step of the opening: card -> comments -> first battle.
    void onJixuButton();
    // Gate 2 still locked: the tutorial goes back to the opening card.
    void checkTutViaFirstGate();

    // True from the opening's start until the first battle is entered
    // ("donghan monian": the last years of the Eastern Han, the opening story).
    bool donghanmonianIfShow = false;
    engine::Entity* allTutEntity = nullptr;  // the opening layer
    engine::Handle<engine::Entity> donghanbg;
    engine::Handle<engine::Entity> donghantext;
    engine::Handle<engine::Entity> commentLayer;
    engine::Entity* jixu = nullptr;
    std::shared_ptr<KeyboardButtonGroup> kbg;
    KeyboardButton* startButton = nullptr;

    // Whether the build or the opening has already entered the first battle.
    bool handedOver() const { return handedOver_; }

private:
    TutorialStepsController& tsc() const;
    std::string step() const;
    void buildTitle();
    void startOpening();
    void fadeOutCard();
    void startComments();
    void enterFirstBattle();
    void onStartButton();

    GameContext& ctx_;
    std::shared_ptr<engine::AssetPack> bootstrap_;
    std::shared_ptr<MovieFactory> factory_;
    std::unique_ptr<SheetSprite> sheet_;
    engine::Connection keyConnection_;
    engine::Connection backConnection_;
    bool handedOver_ = false;
};
