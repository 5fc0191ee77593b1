#pragma once

class GameContext;

// The makers of the soldier, skill and weapon screens.
class LoadoutScreens {
public:
    static void registerMakers(GameContext& ctx);
};
