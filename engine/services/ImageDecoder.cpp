#include "engine/services/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace engine {

Bitmap ImageDecoder::decode(const std::string& name, const std::string& bytes) {
    static std::once_flag init;
    std::call_once(init, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP); });
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(rw ? IMG_Load_RW(rw, 1) : nullptr,
                                                                     SDL_FreeSurface);
    if (!loaded) throw std::runtime_error("image \"" + name + "\" cannot be decoded: " + IMG_GetError());
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) throw std::runtime_error("image \"" + name + "\" cannot be converted: " + SDL_GetError());
    Bitmap bitmap(rgba->w, rgba->h);
    if (SDL_LockSurface(rgba.get()) != 0)
        throw std::runtime_error("image \"" + name + "\" cannot be read: " + SDL_GetError());
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(bitmap.at(0, y), src + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba.get());
    return bitmap;
}

}  // namespace engine
