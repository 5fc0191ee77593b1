#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <memory>
#include <string>

#include "engine/core/Backend.h"
#include "engine/core/Options.h"

namespace engine {

class SdlContext;
class SdlGraphics;

// The SDL back end: a GPU-rendered window (resizable, 1280x720 or as much of
// it as the screen holds, or the whole screen with --fullscreen), or with --headless SDL's software renderer into
// a memory surface. Feeds keys, game controllers, resizes, hiding and quit to
// the app, and the mouse or the first finger on a touch screen as the pointer.
class SdlBackend : public Backend {
public:
    // Throws std::runtime_error when SDL can give neither window nor renderer.
    explicit SdlBackend(const Options& options, int width = 1280, int height = 720);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void pollEvents(App& app) override;
    Graphics& beginFrame() override;
    void endFrame() override;
    bool vsync() const override { return vsync_; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    std::shared_ptr<Texture> createTexture(const Bitmap& bitmap) override;
    std::shared_ptr<Texture> createTexture(int width, int height) override;
    std::shared_ptr<Texture> createTexture(int width, int height, const PixelWriter& write) override;
    std::vector<std::shared_ptr<Texture>> createTextures(const std::vector<std::pair<int, int>>& sizes,
                                                         const PixelWriterAt& write, const Spread& spread) override;
    std::unique_ptr<Graphics> drawInto(const std::shared_ptr<Texture>& target) override;
    bool screenshot(const std::string& path, std::string& error) override;

    // The last frame's pixels.
    Bitmap readFrame();
    // The pixels of a texture made empty for drawing (createTexture(w, h)) or a view of one.
    Bitmap readTexture(const Texture& texture);
    bool headless() const { return surface_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // Geometry calls and quads of the last finished frame.
    long lastGeometryCalls() const { return lastCalls_; }
    long lastQuads() const { return lastQuads_; }

    // The key name the game knows for an SDL key, or null.
    static const char* keyName(SDL_Keycode key);
    static const char* buttonName(Uint8 button);

private:
    void readOutput(Bitmap& out, const SDL_Rect* rect);
    void updateSize();
    // A window point (SDL's mouse units) in drawable pixels, which differ on dense screens.
    float windowX(int x) const;
    float windowY(int y) const;
    // Shrinks the window size to fit a screen of this size, keeping its shape.
    void fitInto(int screenW, int screenH);

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<SdlContext> ctx_;
    std::unique_ptr<SdlGraphics> frame_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::optional<SDL_FingerID> finger_;  // the finger that is the pointer
    Uint32 subsystems_ = 0;
    int w_, h_;
    bool vsync_ = false;
    long tick_ = -1;
    long capturedTick_ = -2;
    Bitmap captured_;
    long lastCalls_ = 0, lastQuads_ = 0;
};

// The back end the game binary uses.
std::unique_ptr<Backend> createSdlBackend(const Options& options);

}  // namespace engine
