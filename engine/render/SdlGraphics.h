#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Graphics.h"
#include "engine/render/SdlContext.h"

namespace engine {

// Graphics on an SDL renderer: every picture is a textured quad sent through
// SDL_RenderGeometry with the full affine transform. Quads of one texture,
// blend mode and clip go out as one call: a quad joins the latest such batch
// unless a batch drawn after it covers any of its pixels, so what each pixel
// shows is drawn in the order given. Draws into the window (or memory
// surface) when target is null, else into that render target.
class SdlGraphics : public Graphics {
public:
    SdlGraphics(std::shared_ptr<SdlContext> context, SDL_Texture* target, int width, int height,
                std::shared_ptr<Texture> keep = {});
    ~SdlGraphics() override;
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    void fillRect(std::uint32_t rgb, float x, float y, float w, float h) override;
    void drawSubTexture(const Texture& tex, float dx, float dy, float sx, float sy, float sw, float sh) override;
    void drawPattern(const Texture& tex, float dx, float dy, float w, float h) override;

    // Starts a new frame on a target of this size: one identity state, counts at 0.
    void restart(int width, int height);
    // Sends the waiting batches to SDL.
    void flush();
    // SDL_RenderGeometry calls and quads since construction.
    long geometryCalls() const { return calls_; }
    long quads() const { return quads_; }
    // Of those quads, the ones sent again from kept drawing.
    long resentQuads() const { return resent_; }

    // A geometry call as sent to SDL, kept while a record is attached (the
    // benchmarks send the same calls again from a bare loop).
    struct SentCall {
        SDL_Texture* tex = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
        std::vector<SDL_Vertex> verts;
    };
    void recordInto(std::vector<SentCall>* record) { record_ = record; }
    // The quads' index pattern, as long as the largest call has needed.
    const std::vector<int>& quadIndices() const { return indices_; }
    // Off: every change of texture, blend or clip starts a call, in the
    // order given (for tests that compare the two).
    void joinEarlierCalls(bool on) { lookBack_ = on ? kLookBack : 0; }
    // Off: every tree is walked every frame (for tests and benchmarks that
    // compare the two).
    void keepDrawing(bool on);
    int targetWidth() const { return w_; }

    std::unique_ptr<KeptDrawing> newKept() override;
    void resend(const KeptDrawing& k) override;
    // Sends a record from its quads, as the walk queued them.
    void resendQuads(const KeptDrawing& k);
    int targetHeight() const { return h_; }

protected:
    void clipChanged() override { clipDirty_ = true; }
    void onOpenKept(KeptDrawing& k) override;
    void onCloseKept(KeptDrawing& k) override;
    void onLive(Sprite& s, const PictureState& p) override;

private:
    // Starts a new batch when texture, blend or clip differ; false when the
    // clip leaves nothing to draw.
    bool prepare(SDL_Texture* tex) {
        if (!clipDirty_ && batchCurrent_ && tex == batchTex_ && blendMode() == batchMode_ && ctx_->pending == this)
            return true;
        return prepareBatch(tex);
    }
    bool prepareBatch(SDL_Texture* tex);
    void addQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, SDL_Color c);
    // Puts a quad's four vertices, which lie in the box given, in the batch
    // it may join, or a new one.
    void queueQuad(const SDL_Vertex (&v)[4], float x0, float y0, float x1, float y1);
    bool copyTurned(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, SDL_Color c);
    SDL_BlendMode sdlBlend(BlendMode mode) const;

    // A batch waiting to be sent: its state, its quads' vertices and the box
    // (two pixels to spare each way) that they cover.
    struct Batch : SentCall {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // A subtree's quads as queued: runs of one state, four vertices and the
    // box of each quad.
    struct Kept : KeptDrawing {
        // Quads of one state, or (live not negative) a picture drawn live.
        struct Run {
            SDL_Texture* tex = nullptr;
            SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
            bool clipped = false;
            SDL_Rect clip{0, 0, 0, 0};
            std::size_t quads = 0;
            long live = -1;
        };
        struct Live {
            Sprite* sprite;
            PictureState state;
        };
        struct Box {
            float x0, y0, x1, y1;
        };
        std::vector<Run> runs;
        std::vector<SDL_Vertex> verts;
        std::vector<Box> boxes;
        std::vector<Live> lives;
        // Sent first in a frame, with nothing drawn live, its quads make the
        // same batches every time: those, and the state after the last quad.
        struct Sent {
            bool valid = false;
            std::size_t lookBack = 0, into = 0;
            std::vector<Batch> batches;
            SDL_Texture* tex = nullptr;
            SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
            bool clipped = false;
            SDL_Rect clip{0, 0, 0, 0};
        } sent;
        void clear() {
            runs.clear();
            verts.clear();
            boxes.clear();
            lives.clear();
            sent.valid = false;
        }
        void addLive(const Live& l) {
            Run run;
            run.live = static_cast<long>(lives.size());
            runs.push_back(run);
            lives.push_back(l);
        }
        // Appends n quads of a state, joining the last run when it has that state.
        void add(const Run& state, const SDL_Vertex* v, const Box* b, std::size_t n);
    };
    // The records open now, innermost last.
    std::vector<Kept*> open_;
    unsigned long keeperId_;

    std::shared_ptr<SdlContext> ctx_;
    SDL_Texture* target_;
    int w_, h_;
    std::shared_ptr<Texture> keep_;

    // How many batches back a quad looks for one of its own state.
    static constexpr std::size_t kLookBack = 16;
    std::size_t lookBack_ = kLookBack;
    // The batches in use are the first batchCount_ (their vertex memory is
    // kept from frame to frame).
    std::vector<Batch> batches_;
    std::size_t batchCount_ = 0;
    // The batch the current state's quads went to last; with none after it,
    // the next quad of that state joins it at once.
    std::size_t into_ = SIZE_MAX;
    // Every quad's indices follow one pattern, written as far as the largest batch needs.
    std::vector<int> indices_;
    // The current state, as the next quad takes it.
    SDL_Texture* batchTex_ = nullptr;
    // The blend mode batchBlend_ came from, and whether the batch fields
    // match the current clip (so an unchanged draw skips the comparisons).
    BlendMode batchMode_ = BlendMode::Normal;
    bool batchCurrent_ = false;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    bool batchClipped_ = false;
    SDL_Rect batchClip_{0, 0, 0, 0};
    bool clipDirty_ = true;
    bool clipped_ = false;
    SDL_Rect clip_{0, 0, 0, 0};
    // The texture drawn last and what its quads need: its SDL texture, its
    // size and place in the texture that holds the pixels, the texel steps.
    struct Picked {
        const Texture* tex = nullptr;
        unsigned long generation = 0;
        SDL_Texture* sdl = nullptr;
        float w = 0, h = 0, x = 0, y = 0, iw = 0, ih = 0;
    };
    void pick(const Texture& tex);
    Picked picked_;
    // The texture that holds the pixels looked up last, so views of one
    // sheet skip the lookup.
    const Texture* lastSource_ = nullptr;
    SDL_Texture* lastSdl_ = nullptr;
    float lastIw_ = 0, lastIh_ = 0;  // its texel steps
    unsigned long generation_ = 0;
    long calls_ = 0, quads_ = 0, resent_ = 0;
    std::vector<SentCall>* record_ = nullptr;
};

}  // namespace engine
