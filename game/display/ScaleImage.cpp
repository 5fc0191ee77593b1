/*
 * Cuts a texture into a 3 by 3 grid of pieces and composes them into an offscreen texture that
 * draw shows as one picture. set9GridRect makes the pieces and resizeImage lays them out through
 * layoutBands and tile. Setting or animating the size leads back to resizeImage, with shownW_ and
 * shownH_ remembering the whole-pixel size last asked for.
 */
#include "game/display/ScaleImage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/render/SubTexture.h"
#include "game/Main.h"

namespace {

// Truncated toward zero; NaN gives 0, huge values saturate.
int whole(double v) {
    if (std::isnan(v)) return 0;
    // Clamped before the cast, because converting a double outside int's range is undefined: 3e9
    // becomes 2147483647, -2.7 becomes -2.
    return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Splits one side into its three bands: fixed start, stretchy middle, fixed
// end. Below the two fixed bands the layout keeps their sum and reports the
// factor that squeezes it into the real size.
struct Bands {
    // Band i runs from edge[i] to edge[i + 1].
    float edge[4];
    float squeeze = 1;
};

// Size 100 with start 10 and end 20 gives edges 0, 10, 80, 100. Size 15 is laid out 30 long with
// edges 0, 10, 10, 30 and squeeze 0.5; its middle band is empty.
Bands layoutBands(int size, int start, int end) {
    const int fixed = start + end;
    Bands b;
    float laid = static_cast<float>(size);
    if (size < fixed) {
        laid = static_cast<float>(fixed);
        b.squeeze = static_cast<float>(size) / static_cast<float>(fixed);
    }
    b.edge[0] = 0;
    b.edge[1] = static_cast<float>(start);
    b.edge[2] = laid - static_cast<float>(end);
    b.edge[3] = laid;
    return b;
}

constexpr double kMaxTiles = 1 << 20;

// Whole tiles over the band, cut by a scissor at its end: a renderer asked
// for a cut tile (a quad of a pixel or two) may drop or shift its columns.
void tile(engine::Graphics& g, const engine::Texture& piece, float x, float y, float w, float h) {
    const float tw = static_cast<float>(piece.width()), th = static_cast<float>(piece.height());
    // Counts tiles rounded up both ways: a 10 by 4 piece over 25 by 8 takes 3 * 2 = 6.
    if (std::ceil(w / tw) * std::ceil(h / th) > kMaxTiles) {
        g.drawPattern(piece, x, y, w, h);  // refuses it, logged
        return;
    }
    // In that example 5 pixels of width are left over, so the third column needs the scissor; an
    // exact fit does without it.
    const bool cut = std::fmod(w, tw) != 0 || std::fmod(h, th) != 0;
    if (cut) {
        g.save();
        g.applyScissor(x, y, w, h);
    }
    for (float ty = 0; ty < h; ty += th)
        for (float tx = 0; tx < w; tx += tw) g.drawTexture(piece, x + tx, y + ty);
    if (cut) g.restore();
}

}  // namespace

ScaleImage::ScaleImage(std::shared_ptr<engine::Texture> tex, std::optional<engine::Rect> rect)
    : engine::ImageSprite(tex) {
    if (!tex) throw std::invalid_argument("ScaleImage needs a texture");
    const float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
    // Set before set9GridRect, which reads width and height back for the first render.
    width.set(W);
    height.set(H);
    shownW_ = tex->width();
    shownH_ = tex->height();
    set9GridRect(rect ? *rect : engine::Rect{1, 1, W - 2, H - 2});
}

ScaleImage::~ScaleImage() = default;

void ScaleImage::set9GridRect(engine::Rect r) {
    const auto& src = texture();
    const int W = src->width(), H = src->height();
    int x = whole(r.x), y = whole(r.y), w = whole(r.w), h = whole(r.h);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // Pieces of no or negative size are kept empty, so tiling never stalls.
    x = std::min(x, W);
    y = std::min(y, H);
    // Summed as long long so that a saturated width cannot overflow int: x 10 and w 2147483647 in
    // a 64-pixel texture give w 54.
    if (x + static_cast<long long>(w) > W) w = W - x;
    if (y + static_cast<long long>(h) > H) h = H - y;
    w = std::max(w, 0);
    h = std::max(h, 0);
    scRect = engine::Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    // Cut lines: W 64, x 10 and w 40 give 0, 10, 50, 64, so columns 10, 40 and 14 wide.
    const int cols[4] = {0, x, x + w, W};
    const int rows[4] = {0, y, y + h, H};
    for (int rr = 0; rr < 3; ++rr)
        for (int c = 0; c < 3; ++c)
            textureArr[rr][c] =
                engine::SubTexture::make(src, cols[c], rows[rr], cols[c + 1] - cols[c], rows[rr + 1] - rows[rr]);
    shownW_ = whole(width.get());
    shownH_ = whole(height.get());
    resizeImage(shownW_, shownH_);
}

ScaleImage& ScaleImage::setSize(double w, double h) {
    const int iw = whole(w), ih = whole(h);
    // Going from 100 to 100.4 is no change, and width then keeps its old value.
    if (iw != whole(width.get()) || ih != whole(height.get())) {
        width.set(iw);
        height.set(ih);
        shownW_ = iw;
        shownH_ = ih;
        resizeImage(iw, ih);
    }
    return *this;
}

ScaleImage& ScaleImage::setScale(double s) { return setScaleXY(s, s); }

// Multiplies the present size, so calls compound: 1.5 twice takes 100 to 150 and then 225.
ScaleImage& ScaleImage::setScaleXY(double sx, double sy) { return setSize(width.get() * sx, height.get() * sy); }

void ScaleImage::resizeImage(int w, int h) {
    if (w <= 0 || h <= 0) return;
    engine::App* app = Main::app();
    if (!app) throw std::runtime_error("nine-slice panel: rendering needs a running app");
    image.reset();
    engine::Backend& backend = app->backend();
    auto out = backend.createTexture(w, h);
    const int W = texture()->width(), H = texture()->height();
    const int x = whole(scRect.x), y = whole(scRect.y);
    const Bands cols = layoutBands(w, x, W - (x + whole(scRect.w)));
    const Bands rows = layoutBands(h, y, H - (y + whole(scRect.h)));
    {
        auto g = backend.drawInto(out);
        // Has to come before the tiles, since it affects only what is drawn after it.
        if (cols.squeeze != 1 || rows.squeeze != 1) g->scale(cols.squeeze, rows.squeeze);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const auto& piece = textureArr[r][c];
                const float cw = cols.edge[c + 1] - cols.edge[c], ch = rows.edge[r + 1] - rows.edge[r];
                // Also protects tile, which divides by the piece's size and steps its loops by it.
                if (!piece || piece->width() <= 0 || piece->height() <= 0 || !(cw > 0) || !(ch > 0)) continue;
                tile(*g, *piece, cols.edge[c], rows.edge[r], cw, ch);
            }
    }
    image = std::move(out);
    pictureChanged();
}

void ScaleImage::draw(engine::Graphics& g) {
    if (image) g.drawTexture(*image, 0, 0);
}

void ScaleImage::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    width.update(dt);
    height.update(dt);
    const int iw = whole(width.get()), ih = whole(height.get());
    // An animated size renders only when it reaches another whole pixel; 100.2 to 100.9 costs
    // nothing.
    if (iw != shownW_ || ih != shownH_) {
        shownW_ = iw;
        shownH_ = ih;
        resizeImage(iw, ih);
    }
}

void ScaleImage::onRemoved() {
    image.reset();
    pictureChanged();
}
