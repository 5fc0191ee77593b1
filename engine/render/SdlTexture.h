#pragma once

#include <SDL.h>

#include <memory>

#include "engine/core/Graphics.h"
#include "engine/render/SdlContext.h"

namespace engine {

// A texture of the SDL renderer. An empty one (size 0, or made with no
// renderer) has no SDL texture and draws nothing.
class SdlTexture : public Texture {
public:
    SdlTexture(std::shared_ptr<SdlContext> context, SDL_Texture* texture, int width, int height, bool target);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    int width() const override { return w_; }
    int height() const override { return h_; }
    SDL_Texture* sdl() const { return context_->renderer ? tex_ : nullptr; }
    // Made empty for drawing into (a render target).
    bool drawable() const { return target_; }
    const std::shared_ptr<SdlContext>& context() const { return context_; }

private:
    std::shared_ptr<SdlContext> context_;
    SDL_Texture* tex_;
    int w_, h_;
    bool target_;
};

}  // namespace engine
