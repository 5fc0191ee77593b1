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
    const Texture& source() const override { return *source_; }
    int sourceX() const override { return sx_; }
    int sourceY() const override { return sy_; }
    const std::shared_ptr<Texture>& parent() const { return parent_; }
    // The same without a virtual call, for the renderer's inner loop.
    const Texture& root() const { return *source_; }
    int rootX() const { return sx_; }
    int rootY() const { return sy_; }
    int w() const { return w_; }
    int h() const { return h_; }

private:
    std::shared_ptr<Texture> parent_;
    // A view of a view: where it lies in the texture that holds the pixels,
    // found once (a texture's place never changes).
    const Texture* source_ = nullptr;
    int sx_ = 0, sy_ = 0, w_ = 0, h_ = 0;
};

}  // namespace engine
