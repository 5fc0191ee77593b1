#pragma once

#include <memory>

#include "engine/core/Graphics.h"

namespace engine {

// A view of a rectangle of another texture (an atlas frame, a nine-slice
// piece); it shares the pixels and keeps its parent alive. The rectangle is
// clamped into the parent.
class SubTexture : public Texture {
public:
    SubTexture(std::shared_ptr<Texture> parent, int x, int y, int width, int height);
    static std::shared_ptr<SubTexture> make(std::shared_ptr<Texture> parent, int x, int y, int width, int height) {
        return std::make_shared<SubTexture>(std::move(parent), x, y, width, height);
    }

    int width() const override { return w_; }
    int height() const override { return h_; }
    const Texture& source() const override { return parent_->source(); }
    int sourceX() const override { return parent_->sourceX() + x_; }
    int sourceY() const override { return parent_->sourceY() + y_; }
    const std::shared_ptr<Texture>& parent() const { return parent_; }

private:
    std::shared_ptr<Texture> parent_;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

}  // namespace engine
