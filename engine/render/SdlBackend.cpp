/*
 * Runs the engine on SDL: it opens a window, or a memory surface when headless, turns SDL events
 * into app input, brackets a frame, and makes, fills and reads textures. Both modes share one
 * renderer, wrapped in a context that the textures and graphics objects also hold. Draws may be
 * pending and another target bound, so the methods that make or read pictures flush the context
 * before they touch the renderer. A tick noted in pollEvents() lets endFrame() keep a wanted frame
 * and readFrame() recognise it.
 */
#include "engine/render/SdlBackend.h"

#include <SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/SdlContext.h"
#include "engine/render/SdlGraphics.h"
#include "engine/render/SdlTexture.h"

namespace engine {

namespace {

// Shared by the headless surface and the textures made here. createTextures() asserts that it
// means B, G, R, A bytes, so another format needs another byte order in the pixel writers.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

// Reads SDL's last error at the time of the call, so call it before any other SDL function can
// replace that message.
std::runtime_error sdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

}  // namespace

// Returns a static string, or null for a key the app has no name for; pollEvents() drops those.
const char* SdlBackend::keyName(SDL_Keycode key) {
    static const char* letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                      "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // SDL's letter codes are consecutive, so SDLK_c - SDLK_a is 2 and picks "C".
    if (key >= SDLK_a && key <= SDLK_z) return letters[key - SDLK_a];
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Enter";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_AC_BACK:
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE: return "Back";
        default: return nullptr;
    }
}

// Gives the same names as keyName(), so the app can't tell a controller from a keyboard.
const char* SdlBackend::buttonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Right";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Down";
        case SDL_CONTROLLER_BUTTON_A: return "Enter";
        case SDL_CONTROLLER_BUTTON_B: return "Back";
        default: return nullptr;
    }
}

SdlBackend::SdlBackend(const Options& options, int width, int height)
    : options_(options), w_(width), h_(height) {
#if defined(__GLIBC__)
    // Texture pixels come and go by the megabyte with their packs: each gets
    // pages of its own, given back when the texture goes. Left to itself glibc
    // raises this bound at the first such free and keeps later ones in its heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (options.headless) {
        // No display and no sound card needed.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // The last argument 0 keeps a driver already set in the environment, for video and audio
        // alike. Both must be in place before SDL starts its subsystems.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // SDL looks at this hint when a renderer is created, so it has to come first.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The flags are remembered so that the destructor shuts down exactly what was started here; a
    // headless run opens no controllers.
    subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (options.headless ? 0 : SDL_INIT_GAMECONTROLLER);
    if (SDL_InitSubSystem(subsystems_) != 0) {
        subsystems_ = 0;
        throw sdlError(options.headless ? "cannot start SDL" : "cannot open a window (try --headless)");
    }
    if (!options.headless) {
        // With no display reachable SDL falls back to drivers that show nothing.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        // A null driver name was turned into an empty one above and is refused in the same way.
        if (name.empty() || name == "offscreen" || name == "dummy") {
            SDL_QuitSubSystem(subsystems_);
            subsystems_ = 0;
            throw std::runtime_error("no display to show the game on (video driver \"" + name +
                                     "\" shows nothing); use --headless to run without a window");
        }
    }
    IMG_Init(IMG_INIT_PNG);

    if (options.headless) {
        // The software renderer draws straight into this surface, so the surface has to outlive
        // it.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, kFormat);
        if (!surface_) throw sdlError("cannot make the frame surface");
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) throw sdlError("cannot make the software renderer");
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        SDL_Rect screen{0, 0, 0, 0};
        // If the screen can't be measured, the full-screen flag is still set in the other branch,
        // with the window's own size to start from.
        if (options.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
            // Opened at the screen's size: without a window manager to honour
            // the full-screen request the window keeps the size it opened with.
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            x = screen.x;
            y = screen.y;
            w_ = screen.w;
            h_ = screen.h;
        } else {
            if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            // Usable bounds leave out system bars and docks, so a window larger than the free area
            // is shrunk to fit it; a smaller one keeps its size.
            if (SDL_GetDisplayUsableBounds(0, &screen) == 0) fitInto(screen.w, screen.h);
        }
        window_ = SDL_CreateWindow("sanguo-gates", x, y, w_, h_, flags);
        if (!window_) throw sdlError("cannot open a window (try --headless)");
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                           SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) {
            logWarn(std::string("no GPU renderer (") + SDL_GetError() + "); drawing in software");
            // With no flags set, SDL may pick any driver it has, software included, and the lack
            // of a GPU is only a warning.
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
        }
        if (!renderer_) throw sdlError("cannot make a renderer for the window");
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            // Vsync was requested but need not be granted, so the renderer is asked what it really
            // does.
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            logInfo(std::string("renderer: ") + info.name + (vsync_ ? " with vsync" : ""));
        }
        // The output in pixels can differ from the size asked for. The context does not exist yet,
        // so this call only measures.
        updateSize();
    }
    ctx_ = std::make_shared<SdlContext>(renderer_);
    // A null target stands for the window or the headless surface, as it does in bindTarget().
    frame_ = std::make_unique<SdlGraphics>(ctx_, nullptr, w_, h_);
}

// The renderer uses the surface or the window, so it is destroyed before them, and the subsystems
// go last. The context is released before the renderer, since textures may outlive this object.
SdlBackend::~SdlBackend() {
    frame_.reset();
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
    if (ctx_) ctx_->release();
    // Textures still held elsewhere see the released context and leave SDL alone.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

void SdlBackend::fitInto(int screenW, int screenH) {
    // Only ever shrinks, and leaves the size alone when the screen's is unknown.
    if (screenW <= 0 || screenH <= 0 || (w_ <= screenW && h_ <= screenH)) return;
    // The same shape, as large as the screen allows.
    if (static_cast<long>(screenW) * h_ <= static_cast<long>(screenH) * w_) {
        // The height is worked out first, because it needs the old w_. A 1280x720 window on a
        // 1024x768 screen compares 737280 with 983040, lands here and becomes 1024x576.
        h_ = static_cast<int>(static_cast<long>(h_) * screenW / w_);
        w_ = screenW;
    } else {
        // Here the height is the tighter limit: 1280x720 on a 1280x600 screen becomes 1066x600,
        // the fraction cut off. Again the other side is overwritten last.
        w_ = static_cast<int>(static_cast<long>(w_) * screenH / h_);
        h_ = screenH;
    }
}

void SdlBackend::updateSize() {
    // The output size is that of the bound target: unbind a texture first.
    if (ctx_) {
        ctx_->flushPending();
        ctx_->bindTarget(nullptr);
    }
    int w = 0, h = 0;
    // A failed query or an empty output keeps the last good size.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        w_ = w;
        h_ = h;
    }
}

// Mouse events come in window units while the stage is in output pixels. With a window 800 wide
// and an output of 1600, x = 100 becomes 200. Without a window the value passes through unchanged.
float SdlBackend::windowX(int x) const {
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    return ww > 0 ? static_cast<float>(x) * static_cast<float>(w_) / static_cast<float>(ww) : static_cast<float>(x);
}

float SdlBackend::windowY(int y) const {
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    return wh > 0 ? static_cast<float>(y) * static_cast<float>(h_) / static_cast<float>(wh) : static_cast<float>(y);
}

void SdlBackend::pollEvents(App& app) {
    // Names the frame about to be drawn: endFrame() looks it up in the screenshot list and
    // readFrame() compares it with the captured one.
    tick_ = app.tickCount();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: app.quit(); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key gives one press and one release.
                if (e.key.repeat) break;
                if (const char* name = keyName(e.key.keysym.sym)) app.platformKey(name, e.type == SDL_KEYDOWN);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // On arrival SDL gives a device index, but on removal an instance id. The map is
                // keyed by instance id so that the removal below finds the pad.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                    SDL_GameControllerClose(it->second);
                    controllers_.erase(it);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // Any connected pad feeds the same input; which one sent the button is not passed
                // on.
                if (const char* name = buttonName(e.cbutton.button))
                    app.platformKey(name, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                // A touch arrives as a finger too; it is taken from there.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    app.platformPointer(PointerInput::Move, windowX(e.motion.x), windowY(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Only the left button acts as the pointer.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    app.platformPointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Press : PointerInput::Release,
                                        windowX(e.button.x), windowY(e.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // One finger is the pointer; others are ignored until it lifts.
                if (e.type == SDL_FINGERDOWN && !finger_) finger_ = e.tfinger.fingerId;
                // A second finger already down does not take over when the first lifts; it has to
                // touch again, since only a finger-down event claims the pointer.
                if (!finger_ || *finger_ != e.tfinger.fingerId) break;
                // Finger positions run from 0 to 1 across the window, so they scale by the output
                // size directly: 0.5 of 1280 is 640. windowX() is for window units and would be
                // wrong here.
                const float fx = e.tfinger.x * static_cast<float>(w_), fy = e.tfinger.y * static_cast<float>(h_);
                if (e.type == SDL_FINGERDOWN) {
                    app.platformPointer(PointerInput::Press, fx, fy);
                } else if (e.type == SDL_FINGERMOTION) {
                    app.platformPointer(PointerInput::Move, fx, fy);
                } else {
                    // Freed before the app is told, then the release is sent at the last position.
                    // A lifted finger hovers nowhere, hence pointerLeft() after it.
                    finger_.reset();
                    app.platformPointer(PointerInput::Release, fx, fy);
                    app.pointerLeft();
                }
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_LEAVE: app.pointerLeft(); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Measured again rather than taken from the event, whose numbers are
                        // window units; the stage gets output pixels.
                        updateSize();
                        app.setStageSize(w_, h_);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                    // Losing the focus counts as hidden too, even if the window can still be seen.
                    case SDL_WINDOWEVENT_FOCUS_LOST: app.setHidden(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_FOCUS_GAINED: app.setHidden(false); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
}

// Leaves the renderer bound to the output, unclipped and black, and returns the graphics object
// reused for every frame. Pending draws are flushed before the target changes, so they still land
// where they were meant to.
Graphics& SdlBackend::beginFrame() {
    ctx_->flushPending();
    ctx_->bindTarget(nullptr);
    // Checked every frame, so a size change is picked up even before its event is handled. The
    // headless surface has a fixed size.
    if (window_) updateSize();
    frame_->restart(w_, h_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The back buffer's contents are undefined after presenting, so the whole frame is painted
    // again from opaque black.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return *frame_;
}

void SdlBackend::endFrame() {
    frame_->flush();
    // Taken after the flush and before the next restart(), so they describe the finished frame.
    lastCalls_ = frame_->geometryCalls();
    lastQuads_ = frame_->quads();
    // A headless surface keeps its pixels after presenting and can be read later, so only a window
    // needs the early copy.
    if (window_) {
        // The back buffer is gone after presenting: keep a frame that is wanted.
        for (const auto& shot : options_.screenshots)
            if (shot.frame == tick_) {
                // One copy serves however many screenshots name this tick, hence the break.
                readOutput(captured_, nullptr);
                capturedTick_ = tick_;
                break;
            }
    }
    SDL_RenderPresent(renderer_);
}

// Reads from whichever target is bound, so callers flush and bind first. Without a rectangle it
// takes the whole output, w_ by h_. The result is tightly packed R, G, B, A bytes, w * 4 to a row;
// an empty size gives an empty bitmap and no SDL call.
void SdlBackend::readOutput(Bitmap& out, const SDL_Rect* rect) {
    int w = w_, h = h_;
    if (rect) {
        w = rect->w;
        h = rect->h;
    }
    out = Bitmap(w, h);
    if (w <= 0 || h <= 0) return;
    if (SDL_RenderReadPixels(renderer_, rect, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4) != 0)
        throw sdlError("cannot read the rendered pixels");
}

Bitmap SdlBackend::readFrame() {
    ctx_->flushPending();
    ctx_->bindTarget(nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    Bitmap out;
    // The copy from endFrame() is good only while its tick is the current one; after the next
    // pollEvents() with a new tick the output itself is read.
    if (window_ && capturedTick_ == tick_) {
        out = captured_;
    } else {
        SDL_RenderFlush(renderer_);
        readOutput(out, nullptr);
    }
    // Alpha is the fourth byte of a pixel, at 3, 7, 11 and so on. It is set to opaque so that
    // blending left in the frame's alpha does not make the picture see-through.
    for (int i = 3; i < static_cast<int>(out.pixels.size()); i += 4) out.pixels[i] = 255;
    return out;
}

// SDL reads pixels only from the bound target, so this works just for textures made as targets. A
// view is read from its source, cut to its own rectangle. Alpha is returned as it is, unlike in
// readFrame().
Bitmap SdlBackend::readTexture(const Texture& texture) {
    const auto* st = dynamic_cast<const SdlTexture*>(&texture.source());
    if (!st || !st->drawable() || !st->sdl()) throw std::invalid_argument("only drawable textures can be read");
    ctx_->flushPending();
    ctx_->bindTarget(st->sdl());
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Rect r{texture.sourceX(), texture.sourceY(), texture.width(), texture.height()};
    Bitmap out;
    readOutput(out, &r);
    // Puts the output back as the target, so later SDL calls do not draw into the texture.
    ctx_->bindTarget(nullptr);
    return out;
}

std::shared_ptr<Texture> SdlBackend::createTexture(const Bitmap& bitmap) {
    // An empty bitmap gives a 0x0 texture with no SDL texture behind it instead of an error.
    if (bitmap.width <= 0 || bitmap.height <= 0) return std::make_shared<SdlTexture>(ctx_, nullptr, 0, 0, false);
    // The conversion below reads width * height * 4 bytes, so a shorter buffer would be read past
    // its end. The first factor is widened so that the product is not worked out in int.
    if (bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 4)
        throw std::invalid_argument("bitmap of " + std::to_string(bitmap.width) + "x" +
                                    std::to_string(bitmap.height) + " has the wrong number of pixels");
    // The bitmap is captured by reference, which holds because all writing is over when the call
    // returns.
    return createTexture(bitmap.width, bitmap.height, [&bitmap](std::uint8_t* pixels, std::size_t pitch, bool bgra) {
        SDL_ConvertPixels(bitmap.width, bitmap.height, SDL_PIXELFORMAT_RGBA32, bitmap.pixels.data(), bitmap.width * 4,
                          bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32, pixels, static_cast<int>(pitch));
    });
}

// The one-picture case of createTextures(), with a plain loop as its spread, so everything runs on
// the calling thread. An exception from the writer is held until the texture is unlocked and
// wrapped, then thrown on to the caller.
std::shared_ptr<Texture> SdlBackend::createTexture(int width, int height, const PixelWriter& write) {
    std::exception_ptr failed;
    auto made = createTextures(
        {{width, height}},
        [&](std::size_t, std::uint8_t* pixels, std::size_t pitch, bool bgra) {
            try {
                write(pixels, pitch, bgra);
            } catch (...) {
                failed = std::current_exception();
            }
        },
        [](std::size_t n, const std::function<void(std::size_t)>& each) {
            for (std::size_t i = 0; i < n; ++i) each(i);
        });
    if (failed) std::rethrow_exception(failed);
    return made.front();
}

// Makes one texture for each size, in the same order, in three stages: create and lock, write the
// pixels, upload or unlock. SDL is called only on the calling thread; the writers touch plain
// memory. The spread decides how writing is shared out, so write may run on several threads at
// once, for different pictures. The writer gets a row pitch that can be wider than the picture.
std::vector<std::shared_ptr<Texture>> SdlBackend::createTextures(const std::vector<std::pair<int, int>>& sizes,
                                                                 const PixelWriterAt& write, const Spread& spread) {
    // The boxes are little-endian: the texture's pixels are B, G, R, A bytes.
    static_assert(kFormat == SDL_PIXELFORMAT_BGRA32, "textures are written as B, G, R, A");
    ctx_->flushPending();
    // The software renderer's texture is a surface in memory: the pixels are
    // written straight into it. A GPU keeps a streaming texture's pixels
    // twice, so there a static one takes them from a copy.
    const bool direct = ctx_->software;
    struct Open {
        SDL_Texture* t = nullptr;
        std::uint8_t* pixels = nullptr;
        std::size_t pitch = 0;
        bool locked = false;
        // Not cleared: every byte is written, and its pages are first
        // touched by the writer's thread, not this one.
        std::unique_ptr<std::uint8_t[]> copy;
    };
    // Sized once and never grown, because the writers hold on to its entries while this thread
    // fills later ones.
    std::vector<Open> open(sizes.size());
    // For the failure path. It may run only after the writers have been joined, as it frees the
    // memory they write into.
    auto release = [&] {
        for (Open& o : open) {
            if (o.locked) SDL_UnlockTexture(o.t);
            if (o.t) SDL_DestroyTexture(o.t);
        }
    };
    // Made and locked here, one after another (SDL clears each texture's
    // fresh memory), while the ones made already are written: with several
    // pictures the writing is spread from a thread of its own, each writer
    // waiting for its texture.
    std::mutex mutex;
    std::condition_variable madeOne;
    // Counts the entries that are ready: entry i may be read once made is greater than i. Both
    // this and stopped are guarded by the mutex, which also makes the entry's fields visible to
    // the writer.
    std::size_t made = 0;
    bool stopped = false;
    auto writeAll = [&] {
        spread(sizes.size(), [&](std::size_t i) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The writer of picture 2 waits until made is 3, or until a failure stops the
                // work.
                madeOne.wait(lock, [&] { return made > i || stopped; });
                // Stopped before its texture was made: there is nothing to write into. The lock
                // ends with this block, so the writing itself runs in parallel.
                if (made <= i) return;
            }
            // An empty picture has no pixels and is passed over.
            if (open[i].pixels) write(i, open[i].pixels, open[i].pitch, true);
        });
    };
    std::thread writer;
    // A single picture needs no thread; it is written below, after it has been made.
    if (sizes.size() > 1) writer = std::thread(writeAll);
    // Waits for the writing to end. With stop set, writers whose texture will never come wake up
    // and leave, while those already writing finish first. The flag changes under the lock so that
    // a writer about to wait can't miss it.
    auto finishWriting = [&](bool stop) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopped = stop;
        }
        madeOne.notify_all();
        if (writer.joinable()) writer.join();
    };
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        Open& o = open[i];
        if (w > 0 && h > 0) {
            o.t = SDL_CreateTexture(renderer_, kFormat,
                                    direct ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
            if (!o.t) {
                // Copied at once, since the SDL calls in the clean-up could replace the message.
                const std::string error = SDL_GetError();
                finishWriting(true);
                release();
                throw std::runtime_error("cannot make a texture of " + std::to_string(w) + "x" + std::to_string(h) +
                                         ": " + error);
            }
            void* into = nullptr;
            int pitch = 0;
            // A lock that fails is no error: the picture then goes through a copy, as on a GPU.
            if (direct && SDL_LockTexture(o.t, nullptr, &into, &pitch) == 0) {
                o.locked = true;
                o.pixels = static_cast<std::uint8_t*>(into);
                o.pitch = static_cast<std::size_t>(pitch);
            } else {
                o.copy.reset(new std::uint8_t[static_cast<std::size_t>(w) * h * 4]);
                o.pixels = o.copy.get();
                o.pitch = static_cast<std::size_t>(w) * 4;
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Counted for empty sizes as well; otherwise their writers, and those of the pictures
            // after them, would wait for ever.
            made = i + 1;
        }
        madeOne.notify_all();
    }
    if (writer.joinable()) {
        finishWriting(false);
    } else {
        // Everything has been made by now, so no wait in here blocks.
        writeAll();
    }
    // The writers are done, so from here the pixels belong to this thread alone.
    std::vector<std::shared_ptr<Texture>> out;
    out.reserve(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Open& o = open[i];
        if (!o.t) {
            out.push_back(std::make_shared<SdlTexture>(ctx_, nullptr, 0, 0, false));
            continue;
        }
        if (o.locked) {
            SDL_UnlockTexture(o.t);
            o.locked = false;
        } else {
            // Uploads the tightly packed copy, then frees it before the next picture, so memory
            // falls as the batch goes on.
            SDL_UpdateTexture(o.t, nullptr, o.copy.get(), sizes[i].first * 4);
            o.copy.reset();
        }
        SDL_SetTextureBlendMode(o.t, SDL_BLENDMODE_BLEND);
        if (!ctx_->software) SDL_SetTextureScaleMode(o.t, SDL_ScaleModeLinear);
        out.push_back(std::make_shared<SdlTexture>(ctx_, o.t, sizes[i].first, sizes[i].second, false));
        // The wrapper has the texture now; the entry lets go of it.
        o.t = nullptr;
    }
    return out;
}

// Makes a texture that can be drawn into and read back. An empty size gives one without an SDL
// texture, for which drawInto() returns graphics that draw nothing.
std::shared_ptr<Texture> SdlBackend::createTexture(int width, int height) {
    if (width <= 0 || height <= 0) return std::make_shared<SdlTexture>(ctx_, nullptr, 0, 0, true);
    ctx_->flushPending();
    SDL_Texture* t = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t)
        throw sdlError("cannot make a drawable texture of " + std::to_string(width) + "x" +
                       std::to_string(height));
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (!ctx_->software) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    ctx_->bindTarget(t);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A new target's contents are undefined, so it is cleared to fully transparent before use.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    ctx_->bindTarget(nullptr);
    return std::make_shared<SdlTexture>(ctx_, t, width, height, true);
}

// Refuses a null target, another renderer's texture and one made from a bitmap, each with its own
// message. The graphics object always covers the whole source texture, even when the target is a
// view of a part of it.
std::unique_ptr<Graphics> SdlBackend::drawInto(const std::shared_ptr<Texture>& target) {
    if (!target) throw std::invalid_argument("drawing needs a target texture");
    const auto* st = dynamic_cast<const SdlTexture*>(&target->source());
    if (!st) throw std::invalid_argument("the texture belongs to another renderer");
    if (!st->drawable())
        throw std::invalid_argument("a texture made from a bitmap cannot be drawn into; make an empty one");
    if (!st->sdl()) return std::make_unique<NullGraphics>();
    auto g = std::make_unique<SdlGraphics>(ctx_, st->sdl(), st->width(), st->height(), target);
    // For a 100x50 view at (64, 32), local (0, 0) lands on source pixel (64, 32). The move comes
    // before the clip, so the clip can be given in the view's coordinates.
    if (&target->source() != target.get()) {
        // A view: draw in its own coordinates, clipped to its rectangle.
        g->translate(static_cast<float>(target->sourceX()), static_cast<float>(target->sourceY()));
        g->applyScissor(0, 0, static_cast<float>(target->width()), static_cast<float>(target->height()));
    }
    return g;
}

// Reports a failure through error and false, including exceptions thrown while reading the frame;
// error is left untouched on success.
bool SdlBackend::screenshot(const std::string& path, std::string& error) {
    try {
        Bitmap shot = readFrame();
        // The surface borrows the bitmap's pixels without copying, so shot has to stay alive until
        // the surface is freed.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(shot.pixels.data(), shot.width, shot.height, 32,
                                                            shot.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) throw sdlError("cannot wrap the frame");
        const int rc = IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        if (rc != 0) {
            error = std::string("cannot write ") + path + ": " + IMG_GetError();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

std::unique_ptr<Backend> createSdlBackend(const Options& options) { return std::make_unique<SdlBackend>(options); }

}  // namespace engine
