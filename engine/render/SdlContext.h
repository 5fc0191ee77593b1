#pragma once

#include <SDL.h>

namespace engine {

class SdlGraphics;

// What the SDL back end's textures and drawing contexts share: the renderer
// (null once the back end is gone), its abilities, and which drawing context
// holds a batch not yet sent, so contexts on different targets keep order.
class SdlContext {
public:
    explicit SdlContext(SDL_Renderer* renderer);

    SDL_Renderer* renderer = nullptr;
    bool software = false;
    bool screenBlend = false;  // the custom blend mode for screen works here
    SDL_BlendMode screenMode = SDL_BLENDMODE_ADD;
    SdlGraphics* pending = nullptr;
    // One white pixel: solid fills are drawn as tinted quads of it, so they
    // blend like every other picture.
    SDL_Texture* white = nullptr;
    // Bumped whenever a texture goes, so cached lookups are redone.
    unsigned long generation = 0;

    // Sends the waiting batch, if any.
    void flushPending();
    // Binds a render target (null: the window or the memory surface).
    void bindTarget(SDL_Texture* target);
    // A texture about to go: SDL unbinds it, and so must we, or a new
    // texture at the same address would be taken as bound already.
    void forgetTarget(SDL_Texture* target);
    void release();

private:
    SDL_Texture* bound_ = nullptr;
};

}  // namespace engine
