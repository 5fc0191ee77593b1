// Drawing N sprites through the scene graph against the same N textured
// quads queued straight to SDL_RenderGeometry, in one run on one renderer
// (SDL's software renderer on the dummy video driver, with command batching
// on). Only scene traversal and command queueing are timed; the rasterising
// at present is not. Each sprite shows a 32x32 frame of a 256x256 atlas, as
// the game's sheets do; the bare loop builds its indices once, as a tuned
// renderer would. The tree is unchanged between frames, so the scene is sent
// from what it kept; "walked" is the same with every sprite visited.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/render/ImageSprite.h"
#include "engine/render/SdlContext.h"
#include "engine/render/SdlGraphics.h"
#include "engine/render/SdlTexture.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/TextureImage.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr int kAtlas = 256, kFrame = 32, kFramesPerRow = kAtlas / kFrame;

struct Place {
    float x, y;
    int frame;
};

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "render_bench: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "render_bench: %s\n", SDL_GetError());
        return 1;
    }
    auto ctx = std::make_shared<engine::SdlContext>(renderer);
    engine::SdlGraphics graphics(ctx, nullptr, 1280, 720);
    // Both sides draw under a one-pixel clip: the commands are queued and
    // run as usual, but rasterising (and its sweep through the caches) is
    // left out, as it would be on a GPU.
    graphics.applyScissor(0, 0, 1, 1);
    const SDL_Rect onePixel{0, 0, 1, 1};

    std::vector<Uint32> pixels(kAtlas * kAtlas);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<Uint32>(i * 2654435761u);
    SDL_Texture* sdl =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
    SDL_UpdateTexture(sdl, nullptr, pixels.data(), kAtlas * 4);
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    auto atlas = std::make_shared<engine::SdlTexture>(ctx, sdl, kAtlas, kAtlas, false);
    // A sheet's frame records, drawn by the game's frame image.
    std::vector<std::shared_ptr<ItemSymbol>> frames;
    for (int f = 0; f < kFramesPerRow * kFramesPerRow; ++f)
        frames.push_back(std::make_shared<ItemSymbol>("f" + std::to_string(f), atlas, f % kFramesPerRow * kFrame,
                                                      f / kFramesPerRow * kFrame, kFrame, kFrame, false));
    auto present = [&] { SDL_RenderPresent(renderer); };

    double ratioAt1000 = 0;
    std::printf("%8s %14s %14s %8s %14s %8s\n", "sprites", "scene us", "direct us", "ratio", "walked us", "ratio");
    for (int n : {100, 1000, 5000}) {
        std::vector<Place> places;
        engine::Entity root("root");
        root.add<engine::Sprite>();
        for (int i = 0; i < n; ++i) {
            const Place p{static_cast<float>((i * 37) % 1240), static_cast<float>((i * 53) % 680),
                          static_cast<int>((i * 7) % frames.size())};
            places.push_back(p);
            root.addChild().add<TextureImage>(frames[static_cast<std::size_t>(p.frame)]).setXY(p.x, p.y);
        }
        std::vector<SDL_Vertex> verts;
        std::vector<int> indices;
        for (int q = 0; q < n; ++q) {
            const int base = q * 4;
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        const int rounds = std::max(30, 300000 / n);
        std::vector<double> scene, direct, walked;
        for (int r = 0; r < rounds; ++r) {
            {
                graphics.restart(1280, 720);
                graphics.applyScissor(0, 0, 1, 1);
                const auto t0 = Clock::now();
                engine::Sprite::render(root, graphics);
                graphics.flush();
                const auto t1 = Clock::now();
                present();
                scene.push_back(micros(t0, t1));
            }
            {
                graphics.restart(1280, 720);
                graphics.applyScissor(0, 0, 1, 1);
                graphics.keepDrawing(false);
                const auto t0 = Clock::now();
                engine::Sprite::render(root, graphics);
                graphics.flush();
                const auto t1 = Clock::now();
                graphics.keepDrawing(true);
                present();
                walked.push_back(micros(t0, t1));
            }
            {
                SDL_RenderSetClipRect(renderer, &onePixel);
                const auto t0 = Clock::now();
                verts.clear();
                const SDL_Color white{255, 255, 255, 255};
                constexpr float step = static_cast<float>(kFrame) / kAtlas;
                for (const Place& p : places) {
                    const float u0 = static_cast<float>(p.frame % kFramesPerRow) * step;
                    const float v0 = static_cast<float>(p.frame / kFramesPerRow) * step;
                    verts.push_back({{p.x, p.y}, white, {u0, v0}});
                    verts.push_back({{p.x + kFrame, p.y}, white, {u0 + step, v0}});
                    verts.push_back({{p.x + kFrame, p.y + kFrame}, white, {u0 + step, v0 + step}});
                    verts.push_back({{p.x, p.y + kFrame}, white, {u0, v0 + step}});
                }
                SDL_RenderGeometry(renderer, sdl, verts.data(), static_cast<int>(verts.size()), indices.data(),
                                   static_cast<int>(indices.size()));
                const auto t1 = Clock::now();
                present();
                direct.push_back(micros(t0, t1));
            }
        }
        const double s = median(scene), d = median(direct), w = median(walked);
        const double ratio = s / d;
        if (n == 1000) ratioAt1000 = ratio;
        std::printf("%8d %14.1f %14.1f %8.3f %14.1f %8.3f\n", n, s, d, ratio, w, w / d);
        engine::collectGarbage();
    }
    std::printf("draw ratio: %.3f\n", ratioAt1000);
    frames.clear();
    atlas.reset();
    ctx->release();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
