/*
 * Clears the process-wide state, the context first; the platform pointers are only set to null,
 * not deleted.
 */
#include "game/ProcessState.h"

#include "engine/core/Entity.h"
#include "engine/render/BitmapFont.h"
#include "engine/services/AssetPack.h"
#include "engine/services/UtilsExtension.h"
#include "game/GameContext.h"
#include "game/HttpSystem.h"
#include "game/movie/SheetSprite.h"
#include "game/util/Stats.h"

// Defined here because destroying the unique_ptr members needs their types complete.
ProcessState::ProcessState() = default;
ProcessState::~ProcessState() = default;

void ProcessState::reset() {
    context.reset();
    info.reset();
    director = nullptr;
    placeholder = nullptr;
    bootstrap.reset();
    services = {};
    Prompt::reset();
    HttpSystem::resetSingleton();
    NativeUtils::reset();
    soundPack.reset();
    soundCommonPack.reset();
    GameContext::resetShared();
}
