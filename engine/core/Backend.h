#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Bitmap.h"
#include "engine/core/Graphics.h"

namespace engine {

class App;

// A texture that only knows its size (null back end).
class NullTexture : public Texture {
public:
    NullTexture(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }

private:
    int w_, h_;
};

// What the app needs of a platform: events, a frame to draw into, and
// optionally screenshots. The null back end below serves logic tests.
class Backend {
public:
    virtual ~Backend() = default;
    // Feeds pending platform events (keys, resize, hide/show, quit) to the app.
    virtual void pollEvents(App& app) { (void)app; }
    virtual Graphics& beginFrame() = 0;
    virtual void endFrame() {}
    // True when presenting waits for the display's refresh.
    virtual bool vsync() const { return false; }
    // Size of the drawable area in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Textures live on the back end that draws them.
    virtual std::shared_ptr<Texture> createTexture(const Bitmap& bitmap) {
        return std::make_shared<NullTexture>(bitmap.width, bitmap.height);
    }
    // Puts a picture's pixels into rows `pitch` bytes apart, in R, G, B, A
    // order or, when `bgra`, B, G, R, A.
    using PixelWriter = std::function<void(std::uint8_t* pixels, std::size_t pitch, bool bgra)>;
    // A texture whose pixels `write` puts straight into its memory (a back end
    // that keeps no pixels of its own gets them as a bitmap).
    virtual std::shared_ptr<Texture> createTexture(int width, int height, const PixelWriter& write) {
        if (width <= 0 || height <= 0) return createTexture(Bitmap());
        Bitmap bitmap(width, height);
        write(bitmap.pixels.data(), static_cast<std::size_t>(width) * 4, false);
        return createTexture(bitmap);
    }
    // Several such textures at once: made and finished on the calling thread,
    // their pixels written between by write(i, ...) for each, which `spread`
    // runs (it may run them on several threads at once and returns when all
    // are done). `write` must not throw: it keeps its own errors.
    using PixelWriterAt = std::function<void(std::size_t i, std::uint8_t* pixels, std::size_t pitch, bool bgra)>;
    using Spread = std::function<void(std::size_t n, const std::function<void(std::size_t i)>& each)>;
    virtual std::vector<std::shared_ptr<Texture>> createTextures(const std::vector<std::pair<int, int>>& sizes,
                                                                 const PixelWriterAt& write, const Spread& spread) {
        std::vector<Bitmap> bitmaps;
        for (const auto& [w, h] : sizes) bitmaps.emplace_back(std::max(0, w), std::max(0, h));
        spread(sizes.size(), [&](std::size_t i) {
            if (bitmaps[i].width > 0 && bitmaps[i].height > 0)
                write(i, bitmaps[i].pixels.data(), static_cast<std::size_t>(bitmaps[i].width) * 4, false);
        });
        std::vector<std::shared_ptr<Texture>> out;
        for (const Bitmap& b : bitmaps) out.push_back(createTexture(b));
        return out;
    }
    // An empty (transparent) texture that can be drawn into.
    virtual std::shared_ptr<Texture> createTexture(int width, int height) {
        return std::make_shared<NullTexture>(width, height);
    }
    // A drawing context whose output lands in the texture; what it drew is
    // in the texture once the context is gone. Here it only counts.
    virtual std::unique_ptr<Graphics> drawInto(const std::shared_ptr<Texture>& target) {
        (void)target;
        return std::make_unique<NullGraphics>();
    }
    // Writes the last drawn frame as PNG; false with a reason when it can't.
    virtual bool screenshot(const std::string& path, std::string& error) {
        (void)path;
        error = "screenshots need a rendering back end";
        return false;
    }
};

class NullBackend : public Backend {
public:
    NullBackend(int w = 1280, int h = 720) : w_(w), h_(h) {}
    Graphics& beginFrame() override {
        graphics_ = NullGraphics();
        graphics_.setArea(static_cast<float>(w_), static_cast<float>(h_));
        return graphics_;
    }
    void endFrame() override { lastDraws = graphics_.draws; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void resize(int w, int h) {
        w_ = w;
        h_ = h;
    }
    long lastDraws = 0;

private:
    int w_, h_;
    NullGraphics graphics_;
};

}  // namespace engine
