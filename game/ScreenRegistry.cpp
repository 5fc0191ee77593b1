#include "game/ScreenRegistry.h"

#include "engine/core/Component.h"

// A screen joins the game with one line here, for example
//     ctx.screenMakers[kHomeScene] = maker<HomeScene>();
// A change to a screen without a maker is logged and changes nothing.
void ScreenRegistry::registerScreens(GameContext& ctx) { (void)ctx; }
