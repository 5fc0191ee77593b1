/*
 * Works out where an atlas frame is drawn and renders it into a texture of its own on demand. The
 * constructor and setOffset fill the fields and end in settle, which copies them into the float
 * quad that draw and the off-screen test read. getSubTexture works from the same fields but keeps
 * its first result, so setOffset has to come before the first request.
 */
#include "game/movie/ItemSymbol.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/App.h"
#include "game/Main.h"

ItemSymbol::ItemSymbol(std::string key, std::shared_ptr<engine::Texture> tex, int x_, int y_, int w, int h,
                       bool turned)
    : name(std::move(key)), texture(std::move(tex)), x(x_), y(y_), width(w), height(h), rotated(turned) {
    // A turned frame stored 40 wide and 100 high is 100 wide and 40 high once upright.
    originalW = rotated ? height : width;
    originalH = rotated ? width : height;
    settle();
}

void ItemSymbol::settle() {
    const auto s = static_cast<float>(scaleV);
    quad_.x = static_cast<float>(staX);
    quad_.y = static_cast<float>(staY);
    quad_.scale = s;
    quad_.scaled = scaleV != 1;
    quad_.sx = static_cast<float>(x);
    quad_.sy = static_cast<float>(y);
    quad_.sw = static_cast<float>(width);
    quad_.sh = static_cast<float>(height);
    const float w = quad_.sw * s, h = quad_.sh * s;
    // Stored turned: drawn turned back a quarter, so it reaches up by its stored width.
    quad_.bounds = rotated ? engine::Rect{quad_.x, quad_.y - w, h, w} : engine::Rect{quad_.x, quad_.y, w, h};
}

std::shared_ptr<ItemSymbol> ItemSymbol::cover(std::string key, std::shared_ptr<engine::Texture> tex) {
    // Read before tex is moved from; a null texture gives a 0 by 0 record that draw skips.
    const int w = tex ? tex->width() : 0, h = tex ? tex->height() : 0;
    return std::make_shared<ItemSymbol>(std::move(key), std::move(tex), 0, 0, w, h, false);
}

void ItemSymbol::setOffset(int oX, int oY, int aX, int aY, int oW, int oH, double scale) {
    offsetX = oX;
    offsetY = oY;
    anchorX = aX;
    anchorY = aY;
    if (oW != 0) originalW = oW;
    if (oH != 0) originalH = oH;
    // NaN fails both comparisons and counts as 1, like 0. A scale of 2 gives scaleV 0.5, so
    // offsetX 10 and anchorX 4 put staX at 1.
    scaleV = 1.0 / (scale > 0 || scale < 0 ? scale : 1.0);
    staX = offsetX * scaleV - anchorX;
    staY = offsetY * scaleV - anchorY;
    // Turned back, the frame reaches up from its origin, so the origin moves down by the scaled
    // stored width.
    if (rotated) staY += width * scaleV;
    settle();
}

std::shared_ptr<engine::Texture> ItemSymbol::getSubTexture() {
    if (subTexture) return subTexture;
    engine::App* app = Main::app();
    if (!app) throw std::runtime_error("frame \"" + name + "\": textures need a running app");
    engine::Backend& backend = app->backend();
    // Whole pixels, truncated; a size no texture can have (a scale of 1e-300,
    // a frame of two billion pixels) is cut to the largest texture side.
    auto pixels = [](double v) { return std::isfinite(v) && v > 0 ? static_cast<int>(std::min(v, 16384.0)) : 0; };
    const int w = pixels(originalW * scaleV), h = pixels(originalH * scaleV);
    auto out = backend.createTexture(std::max(w, 0), std::max(h, 0));
    if (texture && w > 0 && h > 0) {
        auto g = backend.drawInto(out);
        // Unscaled and without the anchor: offsetY 5 and a stored width of 40 start the drawing at
        // 45, reaching up to 5.
        const double down = rotated ? static_cast<double>(offsetY) + width : offsetY;
        g->translate(static_cast<float>(offsetX * scaleV), static_cast<float>(down * scaleV));
        g->scale(static_cast<float>(scaleV), static_cast<float>(scaleV));
        if (rotated) g->rotate(-90);
        g->drawSubTexture(*texture, 0, 0, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height));
    }
    subTexture = out;
    return subTexture;
}
