#include "engine/render/SdlGraphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/render/SdlTexture.h"
#include "engine/render/SubTexture.h"

namespace engine {

namespace {

// More tiles than this in one pattern is a caller's mistake; stop there.
constexpr long kMaxTiles = 1L << 20;

// Alpha 0..1 to 0..255, rounded half up; opaque, clear and NaN without arithmetic.
inline Uint8 alphaByte(float alpha) {
    if (alpha >= 1) return 255;
    if (!(alpha > 0)) return 0;
    // Exact in double for a float below 255, so this is lround without the call.
    return static_cast<Uint8>(static_cast<long>(static_cast<double>(alpha * 255.f) + 0.5));
}

SDL_Color colorOf(std::uint32_t rgb, float alpha) {
    return SDL_Color{static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                     static_cast<Uint8>(rgb & 0xFF), alphaByte(alpha)};
}

// Keeps a source rectangle inside its texture (a view must not show its
// neighbours), moving the destination with it; false when nothing is left.
bool clipSource(float tw, float th, float& dx, float& dy, float& sx, float& sy, float& sw, float& sh) {
    if (sx < 0) {
        dx -= sx;
        sw += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        sh += sy;
        sy = 0;
    }
    sw = std::min(sw, tw - sx);
    sh = std::min(sh, th - sy);
    return sw > 0 && sh > 0;
}

// Every drawing context keeps its own records: one made for another target
// is never sent here.
unsigned long nextKeeper() {
    static std::atomic<unsigned long> next{0};
    return ++next;
}

}  // namespace

SdlGraphics::SdlGraphics(std::shared_ptr<SdlContext> context, SDL_Texture* target, int width, int height,
                         std::shared_ptr<Texture> keep)
    : keeperId_(nextKeeper()), ctx_(std::move(context)), target_(target), w_(width), h_(height),
      keep_(std::move(keep)) {
    keeper_ = keeperId_;
    setArea(static_cast<float>(width), static_cast<float>(height));
}

void SdlGraphics::keepDrawing(bool on) { keeper_ = on ? keeperId_ : 0; }

std::unique_ptr<KeptDrawing> SdlGraphics::newKept() { return std::make_unique<Kept>(); }

void SdlGraphics::onOpenKept(KeptDrawing& k) {
    auto& kept = static_cast<Kept&>(k);
    kept.clear();
    open_.push_back(&kept);
}

void SdlGraphics::onCloseKept(KeptDrawing& k) {
    // The records close in the order opened; what this one holds is also the enclosing one's.
    if (open_.empty() || open_.back() != &k) {
        open_.clear();
        cannotKeep();
        return;
    }
    open_.pop_back();
    if (open_.empty() || broken(*open_.back())) return;
    const auto& kept = static_cast<const Kept&>(k);
    Kept& into = *open_.back();
    std::size_t q = 0;
    for (const Kept::Run& run : kept.runs) {
        if (run.live >= 0) {
            into.addLive(kept.lives[static_cast<std::size_t>(run.live)]);
            continue;
        }
        into.add(run, kept.verts.data() + q * 4, kept.boxes.data() + q, run.quads);
        q += run.quads;
    }
}

void SdlGraphics::onLive(Sprite& s, const PictureState& p) {
    if (!open_.empty() && !broken(*open_.back())) open_.back()->addLive(Kept::Live{&s, p});
}

void SdlGraphics::Kept::add(const Run& state, const SDL_Vertex* v, const Box* b, std::size_t n) {
    if (n == 0) return;
    Run* last = runs.empty() ? nullptr : &runs.back();
    if (last && last->live < 0 && last->tex == state.tex && last->blend == state.blend && last->clipped == state.clipped &&
        (!state.clipped || (last->clip.x == state.clip.x && last->clip.y == state.clip.y &&
                            last->clip.w == state.clip.w && last->clip.h == state.clip.h)))
        last->quads += n;
    else {
        runs.push_back(state);
        runs.back().quads = n;
        runs.back().live = -1;
    }
    verts.insert(verts.end(), v, v + n * 4);
    boxes.insert(boxes.end(), b, b + n);
}

void SdlGraphics::resend(const KeptDrawing& k) {
    auto& kept = const_cast<Kept&>(static_cast<const Kept&>(k));
    if (kept.runs.empty()) return;
    // First in the frame, into no open record, nothing live: the batches are those of last time.
    const bool first = batchCount_ == 0 && open_.empty() && kept.lives.empty();
    if (!first) {
        resendQuads(k);
        return;
    }
    Kept::Sent& sent = kept.sent;
    if (!sent.valid || sent.lookBack != lookBack_) {
        resendQuads(k);
        sent.batches.assign(batches_.begin(), batches_.begin() + static_cast<std::ptrdiff_t>(batchCount_));
        sent.lookBack = lookBack_;
        sent.into = into_;
        sent.tex = batchTex_;
        sent.blend = batchBlend_;
        sent.clipped = batchClipped_;
        sent.clip = batchClip_;
        sent.valid = true;
        return;
    }
    if (ctx_->pending && ctx_->pending != this) ctx_->pending->flush();
    ctx_->pending = this;
    if (batches_.size() < sent.batches.size()) batches_.resize(sent.batches.size());
    long quads = 0;
    for (std::size_t i = 0; i < sent.batches.size(); ++i) {
        batches_[i] = sent.batches[i];
        quads += static_cast<long>(sent.batches[i].verts.size() / 4);
    }
    batchCount_ = sent.batches.size();
    into_ = sent.into;
    batchTex_ = sent.tex;
    batchBlend_ = sent.blend;
    batchClipped_ = sent.clipped;
    batchClip_ = sent.clip;
    batchCurrent_ = false;
    quads_ += quads;
    resent_ += quads;
}

void SdlGraphics::resendQuads(const KeptDrawing& k) {
    const auto& kept = static_cast<const Kept&>(k);
    std::size_t q = 0;
    for (const Kept::Run& run : kept.runs) {
        if (run.live >= 0) {
            // Its quads take their state as they go.
            batchCurrent_ = false;
            Sprite::drawLive(*kept.lives[static_cast<std::size_t>(run.live)].sprite, *this,
                             kept.lives[static_cast<std::size_t>(run.live)].state);
            continue;
        }
        // What prepareBatch does for a quad of this state.
        const bool sameClip = run.clipped == batchClipped_ &&
                              (!run.clipped || (run.clip.x == batchClip_.x && run.clip.y == batchClip_.y &&
                                                run.clip.w == batchClip_.w && run.clip.h == batchClip_.h));
        if (run.tex != batchTex_ || run.blend != batchBlend_ || !sameClip) into_ = SIZE_MAX;
        if (ctx_->pending && ctx_->pending != this) ctx_->pending->flush();
        ctx_->pending = this;
        batchTex_ = run.tex;
        batchBlend_ = run.blend;
        batchClipped_ = run.clipped;
        batchClip_ = run.clip;
        resent_ += static_cast<long>(run.quads);
        for (std::size_t end = q + run.quads; q < end; ++q) {
            const Kept::Box& b = kept.boxes[q];
            queueQuad(*reinterpret_cast<const SDL_Vertex(*)[4]>(kept.verts.data() + q * 4), b.x0, b.y0, b.x1, b.y1);
        }
    }
    // The batch state is the last quad's, not the current state's.
    batchCurrent_ = false;
}

SdlGraphics::~SdlGraphics() {
    flush();
    if (ctx_->pending == this) ctx_->pending = nullptr;
}

void SdlGraphics::restart(int width, int height) {
    flush();
    open_.clear();
    reset();
    w_ = width;
    h_ = height;
    setArea(static_cast<float>(width), static_cast<float>(height));
    clipDirty_ = true;
    calls_ = quads_ = resent_ = 0;
    lastSource_ = nullptr;
    picked_.tex = nullptr;
}

SDL_BlendMode SdlGraphics::sdlBlend(BlendMode mode) const {
    switch (mode) {
        case BlendMode::Normal: return SDL_BLENDMODE_BLEND;
        case BlendMode::Add: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
        case BlendMode::Screen: return ctx_->screenMode;
    }
    return SDL_BLENDMODE_BLEND;
}

bool SdlGraphics::prepareBatch(SDL_Texture* tex) {
    const BlendMode mode = blendMode();
    if (!clipDirty_ && batchCurrent_ && tex == batchTex_ && mode == batchMode_) {
        // Same texture, blend and clip as the batch: it just goes on.
        if (ctx_->pending != this) {
            if (ctx_->pending) ctx_->pending->flush();
            ctx_->pending = this;
        }
        return true;
    }
    if (clipDirty_) {
        clipDirty_ = false;
        clipped_ = hasScissor();
        if (clipped_) {
            const Rect r = scissor();
            const long x0 = std::lround(r.x), y0 = std::lround(r.y);
            const long x1 = std::lround(r.x + r.w), y1 = std::lround(r.y + r.h);
            const long cx0 = std::clamp<long>(x0, 0, w_), cy0 = std::clamp<long>(y0, 0, h_);
            const long cx1 = std::clamp<long>(x1, cx0, w_), cy1 = std::clamp<long>(y1, cy0, h_);
            clip_ = SDL_Rect{static_cast<int>(cx0), static_cast<int>(cy0), static_cast<int>(cx1 - cx0),
                             static_cast<int>(cy1 - cy0)};
        }
    }
    if (clipped_ && (clip_.w <= 0 || clip_.h <= 0)) {
        batchCurrent_ = false;
        return false;
    }
    const SDL_BlendMode blend = sdlBlend(mode);
    const bool sameClip = clipped_ == batchClipped_ &&
                          (!clipped_ || (clip_.x == batchClip_.x && clip_.y == batchClip_.y &&
                                         clip_.w == batchClip_.w && clip_.h == batchClip_.h));
    if (tex != batchTex_ || blend != batchBlend_ || !sameClip) into_ = SIZE_MAX;
    if (ctx_->pending && ctx_->pending != this) ctx_->pending->flush();
    batchTex_ = tex;
    batchBlend_ = blend;
    batchClipped_ = clipped_;
    batchClip_ = clip_;
    batchMode_ = mode;
    batchCurrent_ = true;
    ctx_->pending = this;
    return true;
}

inline void SdlGraphics::addQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                          SDL_Color c) {
    const Matrix& m = matrix();
    if (m.b == 0 && m.c == 0 && m.a >= 0 && m.d >= 0) {
        // Unturned, unflipped: two corners give all four.
        const float ax0 = m.a * x0 + m.tx, ax1 = m.a * x1 + m.tx, ay0 = m.d * y0 + m.ty, ay1 = m.d * y1 + m.ty;
        const SDL_Vertex v[4] = {SDL_Vertex{{ax0, ay0}, c, {u0, v0}}, SDL_Vertex{{ax1, ay0}, c, {u1, v0}},
                                 SDL_Vertex{{ax1, ay1}, c, {u1, v1}}, SDL_Vertex{{ax0, ay1}, c, {u0, v1}}};
        queueQuad(v, std::min(ax0, ax1), std::min(ay0, ay1), std::max(ax0, ax1), std::max(ay0, ay1));
        return;
    }
    if (ctx_->software && (m.b != 0 || m.c != 0 || m.a < 0 || m.d < 0) && copyTurned(x0, y0, x1, y1, u0, v0, u1, v1, c))
        return;
    auto vert = [&m, c](float x, float y, float u, float v) {
        return SDL_Vertex{{m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty}, c, {u, v}};
    };
    const SDL_Vertex v[4] = {vert(x0, y0, u0, v0), vert(x1, y0, u1, v0), vert(x1, y1, u1, v1), vert(x0, y1, u0, v1)};
    float bx0 = v[0].position.x, bx1 = bx0, by0 = v[0].position.y, by1 = by0;
    for (int i = 1; i < 4; ++i) {
        bx0 = std::min(bx0, v[i].position.x);
        bx1 = std::max(bx1, v[i].position.x);
        by0 = std::min(by0, v[i].position.y);
        by1 = std::max(by1, v[i].position.y);
    }
    queueQuad(v, bx0, by0, bx1, by1);
}

void SdlGraphics::queueQuad(const SDL_Vertex (&v)[4], float x0, float y0, float x1, float y1) {
    if (!open_.empty() && !living() && !broken(*open_.back())) {
        const Kept::Run state{batchTex_, batchBlend_, batchClipped_, batchClip_, 0};
        const Kept::Box box{x0, y0, x1, y1};
        open_.back()->add(state, v, &box, 1);
    }
    // Two pixels to spare each way: the rounding to pixels and what the
    // rasteriser or the filtering touches past the edge.
    x0 -= 2;
    y0 -= 2;
    x1 += 2;
    y1 += 2;
    std::size_t at = into_;
    if (at == SIZE_MAX || at + 1 != batchCount_) {
        // Back through the batches for one of this state, as long as none
        // between covers any pixel of the quad.
        at = SIZE_MAX;
        const std::size_t stop = batchCount_ - std::min(batchCount_, lookBack_);
        for (std::size_t k = batchCount_; k-- > stop;) {
            const Batch& b = batches_[k];
            if (b.tex == batchTex_ && b.blend == batchBlend_ && b.clipped == batchClipped_ &&
                (!b.clipped || (b.clip.x == batchClip_.x && b.clip.y == batchClip_.y && b.clip.w == batchClip_.w &&
                                b.clip.h == batchClip_.h))) {
                at = k;
                break;
            }
            if (x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1) break;
        }
        if (at == SIZE_MAX) {
            if (batches_.size() == batchCount_) batches_.emplace_back();
            Batch& b = batches_[batchCount_];
            b.tex = batchTex_;
            b.blend = batchBlend_;
            b.clipped = batchClipped_;
            b.clip = batchClip_;
            b.verts.clear();
            b.x0 = x0;
            b.y0 = y0;
            b.x1 = x1;
            b.y1 = y1;
            at = batchCount_++;
        }
        into_ = at;
    }
    Batch& b = batches_[at];
    const std::size_t n = b.verts.size();
    b.verts.resize(n + 4);
    std::memcpy(static_cast<void*>(b.verts.data() + n), v, sizeof v);
    b.x0 = std::min(b.x0, x0);
    b.y0 = std::min(b.y0, y0);
    b.x1 = std::max(b.x1, x1);
    b.y1 = std::max(b.y1, y1);
    ++quads_;
}

bool SdlGraphics::copyTurned(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                             SDL_Color c) {
    // SDL's software renderer copies two triangles that make an upright
    // rectangle as a plain rectangle, losing a turn or flip, and its
    // triangle filler samples textures a little off. A turned or flipped
    // picture without shear goes through its exact rotating copy instead.
    const Matrix& m = matrix();
    const double lx = std::hypot(m.a, m.b), ly = std::hypot(m.c, m.d);
    if (lx <= 0 || ly <= 0 || std::abs(m.a * m.c + m.b * m.d) > 1e-4 * lx * ly) return false;
    const double theta = std::atan2(m.b, m.a);
    double degrees = theta * 180.0 / 3.14159265358979323846;
    // A quarter turn a float's width off is a quarter turn (SDL copies those exactly).
    if (std::abs(degrees / 90.0 - std::round(degrees / 90.0)) < 1e-4) degrees = 90.0 * std::round(degrees / 90.0);
    const double sy = -m.c * std::sin(theta) + m.d * std::cos(theta);  // the y axis after undoing the turn
    // The turned picture's bounding box on the target, in whole pixels.
    double bx0 = 1e30, by0 = 1e30, bx1 = -1e30, by1 = -1e30;
    for (auto [qx, qy] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        const double tx = m.a * qx + m.c * qy + m.tx, ty = m.b * qx + m.d * qy + m.ty;
        bx0 = std::min(bx0, tx);
        by0 = std::min(by0, ty);
        bx1 = std::max(bx1, tx);
        by1 = std::max(by1, ty);
    }
    const long bx = std::lround(bx0), by = std::lround(by0);
    const long bw = std::lround(bx1 - bx0), bh = std::lround(by1 - by0);
    const long w = std::lround(lx * (x1 - x0)), h = std::lround(ly * (y1 - y0));
    if (w <= 0 || h <= 0) return true;
    // SDL turns an integer rectangle about its centre (halves rounded down)
    // and places the turned box's corner at centre minus half its size.
    const SDL_Rect dst{static_cast<int>(bx - w / 2 + bw / 2), static_cast<int>(by - h / 2 + bh / 2),
                       static_cast<int>(w), static_cast<int>(h)};
    int tw = 0, th = 0;
    SDL_QueryTexture(batchTex_, nullptr, nullptr, &tw, &th);
    const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                       std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                       std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
    flush();
    cannotKeep();
    ctx_->bindTarget(target_);
    SDL_Renderer* r = ctx_->renderer;
    SDL_RenderSetClipRect(r, batchClipped_ ? &batchClip_ : nullptr);
    SDL_SetTextureBlendMode(batchTex_, batchBlend_);
    SDL_SetTextureColorMod(batchTex_, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(batchTex_, c.a);
    SDL_RenderCopyEx(r, batchTex_, &src, &dst, degrees, nullptr,
                      sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    SDL_SetTextureColorMod(batchTex_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTex_, 255);
    ++calls_;
    ++quads_;
    return true;
}

void SdlGraphics::fillRect(std::uint32_t rgb, float x, float y, float w, float h) {
    if (!ctx_->renderer || !(w > 0) || !(h > 0) || !(alpha() > 0)) return;
    if (!ctx_->white || !prepare(ctx_->white)) return;
    const Matrix& m = matrix();
    const SDL_Color c = colorOf(rgb, alpha());
    if (ctx_->software && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        // The software renderer scales the one white pixel badly under a
        // clip; its own rectangle fill is exact.
        flush();
        cannotKeep();
        SDL_Renderer* r = ctx_->renderer;
        ctx_->bindTarget(target_);
        SDL_RenderSetClipRect(r, batchClipped_ ? &batchClip_ : nullptr);
        SDL_SetRenderDrawBlendMode(r, batchBlend_);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        // Edges rounded where they fall, not the corner and the size apart:
        // rectangles that meet share their edge pixel for pixel (SDL truncates each number).
        const float x0 = std::round(m.a * x + m.tx), y0 = std::round(m.d * y + m.ty);
        const float x1 = std::max(x0 + 1, std::round(m.a * (x + w) + m.tx));
        const float y1 = std::max(y0 + 1, std::round(m.d * (y + h) + m.ty));
        const SDL_FRect rect{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRectF(r, &rect);
        ++calls_;
        ++quads_;
        return;
    }
    addQuad(x, y, x + w, y + h, 0, 0, 1, 1, c);
}

void SdlGraphics::pick(const Texture& tex) {
    // An atlas frame reads its place without virtual calls; other views ask.
    const Texture* root = &tex;
    int x = 0, y = 0, w = 0, h = 0;
    const bool plain = typeid(tex) == typeid(SdlTexture);
    if (plain) {
        w = tex.width();
        h = tex.height();
    } else if (typeid(tex) == typeid(SubTexture)) {
        const auto& view = static_cast<const SubTexture&>(tex);
        root = &view.root();
        x = view.rootX();
        y = view.rootY();
        w = view.w();
        h = view.h();
    } else {
        root = &tex.source();
        x = tex.sourceX();
        y = tex.sourceY();
        w = tex.width();
        h = tex.height();
    }
    // Views of one sheet share its SDL texture and texel steps.
    if (root != lastSource_ || generation_ != ctx_->generation) {
        generation_ = ctx_->generation;
        const auto* st = typeid(*root) == typeid(SdlTexture) ? static_cast<const SdlTexture*>(root)
                                                              : dynamic_cast<const SdlTexture*>(root);
        lastSdl_ = st ? st->sdl() : nullptr;
        lastSource_ = root;
        lastIw_ = 1.f / static_cast<float>(root->width());
        lastIh_ = 1.f / static_cast<float>(root->height());
    }
    // A plain texture's size never changes and its going moves the
    // generation, so it is known again by its address; a view may go and
    // another take its address, so views are looked at every time.
    picked_ = Picked{plain ? &tex : nullptr,
                     ctx_->generation,
                     lastSdl_,
                     static_cast<float>(w),
                     static_cast<float>(h),
                     static_cast<float>(x),
                     static_cast<float>(y),
                     lastIw_,
                     lastIh_};
}

void SdlGraphics::drawSubTexture(const Texture& tex, float dx, float dy, float sx, float sy, float sw,
                                 float sh) {
    const float a = alpha();
    if (!ctx_->renderer || !(a > 0)) return;
    if (&tex != picked_.tex || picked_.generation != ctx_->generation) pick(tex);
    const Picked& p = picked_;
    if (!clipSource(p.w, p.h, dx, dy, sx, sy, sw, sh)) return;
    if (!p.sdl || p.sdl == target_ || !prepare(p.sdl)) return;
    const float ox = p.x + sx, oy = p.y + sy;
    addQuad(dx, dy, dx + sw, dy + sh, ox * p.iw, oy * p.ih, (ox + sw) * p.iw, (oy + sh) * p.ih, colorOf(0xFFFFFF, a));
}

void SdlGraphics::drawPattern(const Texture& tex, float dx, float dy, float w, float h) {
    const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    if (!(w > 0) || !(h > 0) || !(tw > 0) || !(th > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
    const double cols = std::ceil(w / tw), rows = std::ceil(h / th);
    if (cols * rows > kMaxTiles) {
        logWarn("pattern of " + std::to_string(static_cast<long>(cols * rows)) + " tiles not drawn");
        return;
    }
    for (long r = 0; r < static_cast<long>(rows); ++r) {
        const float ty = static_cast<float>(r) * th;
        const float ch = std::min(th, h - ty);
        for (long c = 0; c < static_cast<long>(cols); ++c) {
            const float tx = static_cast<float>(c) * tw;
            drawSubTexture(tex, dx + tx, dy + ty, 0, 0, std::min(tw, w - tx), ch);
        }
    }
}

void SdlGraphics::flush() {
    if (batchCount_ == 0) return;
    if (ctx_->pending == this) ctx_->pending = nullptr;
    SDL_Renderer* r = ctx_->renderer;
    for (std::size_t k = 0; k < batchCount_; ++k) {
        Batch& b = batches_[k];
        if (r && !b.verts.empty()) {
            const std::size_t quads = b.verts.size() / 4;
            // Quad q is the two triangles (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3).
            for (std::size_t q = indices_.size() / 6; q < quads; ++q) {
                const int base = static_cast<int>(q * 4);
                indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            ctx_->bindTarget(target_);
            SDL_RenderSetClipRect(r, b.clipped ? &b.clip : nullptr);
            SDL_SetTextureBlendMode(b.tex, b.blend);
            SDL_RenderGeometry(r, b.tex, b.verts.data(), static_cast<int>(b.verts.size()), indices_.data(),
                               static_cast<int>(quads * 6));
            ++calls_;
            if (record_) record_->push_back(b);
        }
        b.verts.clear();
    }
    batchCount_ = 0;
    into_ = SIZE_MAX;
}

}  // namespace engine
