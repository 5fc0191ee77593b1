#include "engine/render/SdlTexture.h"

namespace engine {

SdlTexture::SdlTexture(std::shared_ptr<SdlContext> context, SDL_Texture* texture, int width, int height,
                       bool target)
    : context_(std::move(context)), tex_(texture), w_(width), h_(height), target_(target) {}

SdlTexture::~SdlTexture() {
    ++context_->generation;
    // The renderer frees its textures itself when it goes first.
    if (tex_ && context_->renderer) {
        context_->flushPending();
        context_->forgetTarget(tex_);
        SDL_DestroyTexture(tex_);
    }
}

}  // namespace engine
