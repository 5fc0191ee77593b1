/*
 * Clamps a requested rectangle into its parent and resolves it to a place in the texture that
 * holds the pixels, even through nested views.
 */
#include "engine/render/SubTexture.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

SubTexture::SubTexture(std::shared_ptr<Texture> parent, int x, int y, int width, int height)
    : parent_(std::move(parent)) {
    if (!parent_) throw std::invalid_argument("a sub-texture needs a texture");
    const int pw = parent_->width(), ph = parent_->height();
    const int x0 = std::clamp(x, 0, pw), y0 = std::clamp(y, 0, ph);
    // Wide arithmetic: x + width may overflow an int.
    const long long x1 = std::clamp<long long>(static_cast<long long>(x) + std::max(width, 0), x0, pw);
    // As for x: in a parent 100 high, y -10 and height 30 give 0 to 20.
    const long long y1 = std::clamp<long long>(static_cast<long long>(y) + std::max(height, 0), y0, ph);
    source_ = &parent_->source();
    sx_ = parent_->sourceX() + x0;
    sy_ = parent_->sourceY() + y0;
    // Never negative, as x1 is at least x0.
    w_ = static_cast<int>(x1 - x0);
    h_ = static_cast<int>(y1 - y0);
}

}  // namespace engine
