/*
 * Tests once what the renderer can do, then tracks whose batch waits and which target is bound for
 * the drawing contexts sharing it. A context flushes another's waiting batch before queuing its
 * own, and binds its target just before drawing.
 */
#include "engine/render/SdlContext.h"

#include "engine/render/SdlGraphics.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

SdlContext::SdlContext(SDL_Renderer* r) : renderer(r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Screen: result = src + dst * (1 - src).
    screenMode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                            SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE,
                                            SDL_BLENDOPERATION_ADD);
    // Whether a custom blend mode works shows when it is set on a texture, so a throwaway pixel
    // tries it; without one, screen falls back to add.
    SDL_Texture* probe = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (probe) {
        screenBlend = SDL_SetTextureBlendMode(probe, screenMode) == 0;
        SDL_DestroyTexture(probe);
    }
    // Add is the nearest to screen (it brightens as much or a little more).
    if (!screenBlend) {
        screenMode = SDL_BLENDMODE_ADD;
        logInfo(std::string("renderer ") + (SDL_GetRendererInfo(r, &info) == 0 ? info.name : "?") +
                ": screen blending drawn as add");
    }
    white = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white) {
        const Uint32 px = 0xFFFFFFFF;
        SDL_UpdateTexture(white, nullptr, &px, 4);
    }
}

void SdlContext::flushPending() {
    if (pending) pending->flush();
}

void SdlContext::bindTarget(SDL_Texture* target) {
    // After release the renderer is null, so a late bind does nothing.
    if (!renderer || bound_ == target) return;
    SDL_SetRenderTarget(renderer, target);
    bound_ = target;
}

void SdlContext::forgetTarget(SDL_Texture* target) {
    if (bound_ == target) bindTarget(nullptr);
}

// Destroys nothing and sends nothing; a context flushed later finds no renderer and drops its
// quads.
void SdlContext::release() {
    pending = nullptr;
    renderer = nullptr;
    white = nullptr;
    bound_ = nullptr;
}

}  // namespace engine
