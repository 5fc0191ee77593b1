#pragma once

#include <memory>

#include "game/GameContext.h"

// The screens by name, and the one place that registers the maker of every
// screen on a context. Start-up and the tests both call registerScreens.
class ScreenRegistry {
public:
    ScreenRegistry() = delete;

    static constexpr const char* kPreloadScene = "PreloadScene";
    static constexpr const char* kStartScene = "StartScene";
    static constexpr const char* kLoadingScene = "LoadingScene";
    static constexpr const char* kHomeScene = "HomeScene";
    static constexpr const char* kSoldierScene = "SoldierScene";
    static constexpr const char* kSkillScene = "SkillScene";
    static constexpr const char* kEquipmentScene = "EquipmentScene";
    static constexpr const char* kShopScene = "ShopScene";
    static constexpr const char* kSetupScene = "SetupScene";
    static constexpr const char* kRankSceneTV = "RankSceneTV";
    static constexpr const char* kMapSceneTV = "MapSceneTV";
    static constexpr const char* kGameScene = "GameScene";

    // Every screen that a change builds through a maker, one line each.
    static void registerScreens(GameContext& ctx);

    // The maker of a screen whose component is built from the context alone.
    template <class Screen>
    static GameContext::ScreenMaker maker() {
        return [](GameContext& c) -> std::unique_ptr<engine::Component> { return std::make_unique<Screen>(c); };
    }
};
