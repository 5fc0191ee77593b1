#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {

enum class BlendMode { Normal, Add, Multiply, Screen };

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    void translate(float x, float y) {
        tx += a * x + c * y;
        ty += b * x + d * y;
    }
    void scale(float sx, float sy) {
        a *= sx;
        b *= sx;
        c *= sy;
        d *= sy;
    }
    void rotate(float degrees);
    void multiply(const Matrix& m);  // this = this * m
    void apply(float x, float y, float& ox, float& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
};

// A picture that back ends can draw; made and owned by a renderer.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The texture that holds the pixels, and where this one lies in it; a
    // plain texture is its own source at (0, 0), a sub-texture is a view.
    virtual const Texture& source() const { return *this; }
    virtual int sourceX() const { return 0; }
    virtual int sourceY() const { return 0; }
};

class Sprite;

// The part of the drawing state a picture is drawn under.
struct PictureState {
    Matrix m;
    float alpha = 1;
    BlendMode blend = BlendMode::Normal;
    bool clipped = false;
    Rect clip;
    bool operator==(const PictureState& o) const {
        return m.a == o.m.a && m.b == o.m.b && m.c == o.m.c && m.d == o.m.d && m.tx == o.m.tx && m.ty == o.m.ty &&
               alpha == o.alpha && blend == o.blend && clipped == o.clipped &&
               (!clipped || (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h));
    }
};

// What a back end queued for a subtree, with the state it was drawn under,
// sent again while neither changed (see Sprite::render).
class KeptDrawing {
public:
    virtual ~KeptDrawing() = default;

private:
    friend class Graphics;
    unsigned long keeper = 0;
    PictureState entry;
    float areaW = 0, areaH = 0;
    unsigned long breaks = 0;
};

// Drawing context: one transform stack with alpha, blend mode and scissor.
// Back ends implement the primitives under the current state.
class Graphics {
public:
    Graphics();
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics& other);
    virtual ~Graphics() = default;

    void save() {
        if (top_ + 1 == end_) grow();
        State* s = top_ + 1;
        std::memcpy(static_cast<void*>(s), top_, sizeof(State));
        s->clipSet = false;
        top_ = s;
    }
    void restore() {
        if (top_ == stack_.data()) return;
        const State& was = *top_;
        const State& now = top_[-1];
        // The clip is what it was at save() unless a scissor was applied since.
        const bool clipMoved =
            was.clipSet && (was.clipped != now.clipped || was.clip.x != now.clip.x || was.clip.y != now.clip.y ||
                            was.clip.w != now.clip.w || was.clip.h != now.clip.h);
        top_ = top_ - 1;
        if (clipMoved) clipChanged();
    }
    // Back to a single identity state (the start of a frame).
    void reset();
    void translate(float x, float y) { top().m.translate(x, y); }
    void scale(float sx, float sy) { top().m.scale(sx, sy); }
    void rotate(float degrees) { top().m.rotate(degrees); }
    void transform(const Matrix& m) { top().m.multiply(m); }
    // Puts back a transform read with matrix(), in place of save and restore
    // around a change of the transform alone.
    void setMatrix(const Matrix& m) { top().m = m; }
    void multiplyAlpha(float a) { top().alpha *= a; }
    void setAlpha(float a) { top().alpha = a; }
    void setBlendMode(BlendMode mode) { top().blend = mode; }
    // Clips later drawing to a rectangle in the current coordinates (the
    // bounding box in window pixels, intersected with any outer clip).
    void applyScissor(float x, float y, float w, float h);

    virtual void fillRect(std::uint32_t rgb, float x, float y, float w, float h) = 0;
    virtual void drawTexture(const Texture& tex, float dx, float dy) {
        drawSubTexture(tex, dx, dy, 0, 0, static_cast<float>(tex.width()), static_cast<float>(tex.height()));
    }
    virtual void drawSubTexture(const Texture& tex, float dx, float dy, float sx, float sy, float sw,
                                float sh) = 0;
    // Repeats the texture over w x h, the last tiles cut at the edge.
    virtual void drawPattern(const Texture& tex, float dx, float dy, float w, float h) = 0;

    // The drawing area in device pixels (0 x 0: unknown, nothing is culled).
    void setArea(float w, float h) {
        areaW_ = w;
        areaH_ = h;
    }
    // False when a rectangle in the current coordinates lies wholly outside
    // the drawing area: drawing it would show nothing.
    bool touches(const Rect& local) const {
        const Matrix& m = top().m;
        if (!(areaW_ > 0 && areaH_ > 0)) return true;
        if (m.b != 0 || m.c != 0) return touchesTurned(local);
        // Unturned: two corners give the box.
        const float xa = m.a * local.x + m.tx, xb = m.a * (local.x + local.w) + m.tx;
        const float ya = m.d * local.y + m.ty, yb = m.d * (local.y + local.h) + m.ty;
        return !(std::max(xa, xb) <= 0 || std::max(ya, yb) <= 0 || std::min(xa, xb) >= areaW_ ||
                 std::min(ya, yb) >= areaH_);
    }

    // Keeping subtrees' drawing between frames, for back ends that can send
    // what they queued again. Between openKept and closeKept what is queued
    // is also kept (nested records take their inner ones' too); closeKept is
    // false when something was drawn that cannot be kept.
    bool keeping() const { return keeper_ != 0; }
    virtual std::unique_ptr<KeptDrawing> newKept() { return nullptr; }
    void openKept(KeptDrawing& k);
    bool closeKept(KeptDrawing& k);
    // k is not to be sent again.
    void forgetKept(KeptDrawing& k) { k.keeper = 0; }
    // True when k was made here under the state now current.
    bool canResend(const KeptDrawing& k) const;
    // Queues what k holds, as drawing its subtree again would.
    virtual void resend(const KeptDrawing& k) { (void)k; }
    // Something was drawn that the open records cannot hold.
    void cannotKeep() { ++breaks_; }
    // A picture of a kind that does not keep is drawn live: between these
    // two what it queues is not kept, and unless it was a plain sprite's
    // (which draws nothing, and says so) the open record holds the sprite
    // and the state instead, to draw it again when the record is sent.
    void beginLive() {
        liveBreaks_ = breaks_;
        living_ = true;
        plain_ = false;
    }
    void endLive(Sprite& s) {
        living_ = false;
        breaks_ = liveBreaks_;
        if (!plain_) onLive(s, pictureState());
    }
    bool living() const { return living_; }
    // A plain sprite's picture says it draws nothing.
    void drewNothing() { plain_ = true; }

    PictureState pictureState() const {
        const State& s = top();
        return PictureState{s.m, s.alpha, s.blend, s.clipped, s.clip};
    }
    // Saves the state, then takes one read with pictureState().
    void saveAs(const PictureState& p);

    const Matrix& matrix() const { return top().m; }
    float alpha() const { return top().alpha; }
    BlendMode blendMode() const { return top().blend; }
    bool hasScissor() const { return top().clipped; }
    Rect scissor() const { return top().clip; }
    std::size_t depth() const { return static_cast<std::size_t>(top_ - stack_.data()) + 1; }

protected:
    struct State {
        Matrix m;
        float alpha = 1;
        BlendMode blend = BlendMode::Normal;
        bool clipped = false;
        bool clipSet = false;  // applyScissor ran on this state since its save()
        Rect clip;
    };
    State& top() { return *top_; }
    const State& top() const { return *top_; }
    // Called when the clip of the current state changes (save/restore/applyScissor).
    virtual void clipChanged() {}
    virtual void onOpenKept(KeptDrawing& k) { (void)k; }
    virtual void onLive(Sprite& s, const PictureState& p) {
        (void)s;
        (void)p;
    }
    // Broken since it was opened: what it would hold is not worth copying.
    bool broken(const KeptDrawing& k) const { return k.breaks != breaks_; }
    virtual void onCloseKept(KeptDrawing& k) { (void)k; }
    // Non-zero for a back end that keeps, told apart from every other drawing context.
    unsigned long keeper_ = 0;

private:
    void grow();
    bool touchesTurned(const Rect& local) const;

    // States in use run from the first to top_; the rest is room kept between frames.
    std::vector<State> stack_;
    State* top_ = nullptr;
    State* end_ = nullptr;
    float areaW_ = 0, areaH_ = 0;
    unsigned long breaks_ = 0, liveBreaks_ = 0;
    bool living_ = false;
    bool plain_ = false;
};

// Counts what would be drawn; for logic tests and benchmarks.
class NullGraphics : public Graphics {
public:
    void fillRect(std::uint32_t, float, float, float, float) override { ++draws; }
    void drawSubTexture(const Texture&, float, float, float, float, float, float) override { ++draws; }
    void drawPattern(const Texture&, float, float, float, float) override { ++draws; }
    long draws = 0;
};

}  // namespace engine
