// The game in real windows on a private X server: screenshots, the size the
// window opens with, and the stage letterboxed into what the screen shows.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "XvfbScreen.h"
#include "tests/support/TestOutput.h"
#include "engine/core/App.h"
#include "engine/core/Driver.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/PointerArea.h"
#include "engine/render/FillSprite.h"
#include "engine/render/SdlBackend.h"
#include "game/Main.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>

// D-Bus, which SDL starts for a window, keeps a block for good.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace {

constexpr std::uint32_t kRed = 0xFF0000;

// SDL unloads the GL driver and the X libraries when its window goes, and
// what they still hold would count as leaked: every library loaded by then
// stays loaded.
void keepLoadedLibraries() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

std::unique_ptr<engine::SdlBackend> windowBackend(const engine::Options& options) {
    auto backend = std::make_unique<engine::SdlBackend>(options);
    keepLoadedLibraries();
    return backend;
}

// Draws into a texture it keeps on every update, as composed pictures do.
class CanvasPainter : public engine::Component {
public:
    void onUpdate(double) override {
        engine::Backend& backend = engine::App::instance().backend();
        if (!canvas) canvas = backend.createTexture(64, 48);
        backend.drawInto(canvas)->fillRect(0x00FF00, 0, 0, 64, 48);
    }
    std::shared_ptr<engine::Texture> canvas;
};

std::uint32_t pixelOf(SDL_Surface* rgba, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

bool reddish(std::uint32_t rgb) { return (rgb >> 16) > 0xC0 && ((rgb >> 8) & 0xFF) < 0x40 && (rgb & 0xFF) < 0x40; }

class Window : public ::testing::Test {
protected:
    void open(int screenW, int screenH, engine::Options options = {}) {
        std::string why;
        if (!screen.start(screenW, screenH, why)) GTEST_SKIP() << why;
        engine::setLogQuiet(true);
        auto sdl = windowBackend(options);
        backend = sdl.get();
        driver = std::make_unique<engine::Driver>(std::move(sdl), options);
    }
    void TearDown() override {
        driver.reset();
        engine::setLogQuiet(false);
        screen.stop();
    }
    XvfbScreen screen;
    engine::SdlBackend* backend = nullptr;
    std::unique_ptr<engine::Driver> driver;
};

}  // namespace

// Every frame draws into a texture before the window's frame begins; each
// screenshot still has the window's size and what the window showed.
TEST_F(Window, ScreenshotsAfterDrawingIntoTextures) {
    const std::filesystem::path dir = gametest::testOutputDir();
    engine::Options o;
    for (int frame = 1; frame <= 6; ++frame)
        o.screenshots.push_back({frame, (dir / ("frame" + std::to_string(frame) + ".png")).string()});
    open(1280, 720, o);
    if (!driver) return;
    driver->root().add<engine::FillSprite>(kRed, 1280, 720);
    driver->root().add<CanvasPainter>();
    driver->step(8);
    for (const auto& shot : o.screenshots) {
        SDL_Surface* loaded = IMG_Load(shot.path.c_str());
        ASSERT_NE(loaded, nullptr) << shot.path << ": " << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        EXPECT_EQ(rgba->w, 1280) << shot.path;
        EXPECT_EQ(rgba->h, 720) << shot.path;
        if (rgba->w > 1000 && rgba->h > 600) {
            EXPECT_EQ(pixelOf(rgba, 1000, 600), kRed) << shot.path;
        }
        SDL_FreeSurface(rgba);
    }
}

namespace {

struct Screen {
    const char* name;
    int w, h;
    bool fullscreen;
    // Where the stage must show on the screen, and a point of a black bar
    // the window must cover (x < 0: none).
    int x0, y0, x1, y1;
    int barX, barY;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class Letterbox : public Window, public ::testing::WithParamInterface<Screen> {};

}  // namespace

TEST_P(Letterbox, StageFitsTheWindowTheScreenReallyShows) {
    const Screen& s = GetParam();
    engine::Options o;
    o.fullscreen = s.fullscreen;
    open(s.w, s.h, o);
    if (!driver) return;
    // The stage in red, laid out by the game's own letterbox.
    driver->root().add<engine::FillSprite>(kRed, 960, 540);
    driver->app().resize.connect(driver->root().scope(), [] { Main::OnResize(); });
    Main::OnResize();
    driver->step(4);
    XvfbScreen::flush(backend->window());
    const XvfbScreen::Shot shot = screen.grab();
    ASSERT_EQ(shot.width, s.w);
    int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (reddish(shot.at(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    EXPECT_NEAR(x0, s.x0, 2);
    EXPECT_NEAR(y0, s.y0, 2);
    EXPECT_NEAR(x1, s.x1, 2);
    EXPECT_NEAR(y1, s.y1, 2);
    EXPECT_EQ(shot.at((s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2), kRed);
    if (s.barX >= 0) {
        EXPECT_EQ(shot.at(s.barX, s.barY), 0u) << "the window does not cover the bar";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Letterbox,
    ::testing::Values(Screen{"fullscreen1920x1080", 1920, 1080, true, 0, 0, 1920, 1080, -1, -1},
                      Screen{"fullscreen1024x768", 1024, 768, true, 0, 95, 1024, 673, 512, 40},
                      Screen{"window1024x768", 1024, 768, false, 0, 96, 1024, 672, -1, -1},
                      Screen{"window1920x1080", 1920, 1080, false, 322, 181, 1598, 899, 321, 500}),
    [](const auto& info) { return std::string(info.param.name); });

// A DISPLAY naming no X server: SDL would fall back to a driver that shows
// nothing; the game says so instead of running unseen.
// The mouse of the X server on a full-screen window 1280x960, the stage
// letterboxed into it with bars of 120 pixels above and below: an area of
// the stage hears the pointer come, go down and up, a press in a bar nothing.
TEST_F(Window, TheMouseReachesTheStageThroughTheLetterbox) {
    engine::Options o;
    o.fullscreen = true;
    open(1280, 960, o);
    if (!driver) return;
    auto& stage = driver->root().add<engine::FillSprite>(0x000000, 960, 540);
    stage.scissor = engine::Rect{0, 0, 960, 540};
    driver->app().resize.connect(driver->root().scope(), [] { Main::OnResize(); });
    Main::OnResize();
    std::vector<std::string> events;
    for (const char* name : {"back", "button"}) {
        engine::Entity& e = driver->root().addChild(name);
        const bool back = std::string(name) == "back";
        e.add<engine::FillSprite>(kRed, back ? 960 : 150, back ? 540 : 75).setXY(back ? 0 : 300, back ? 0 : 200);
        auto& area = e.add<engine::PointerArea>();
        const std::string n = name;
        area.over.connect(e.scope(), [&events, n] { events.push_back("over " + n); });
        area.out.connect(e.scope(), [&events, n] { events.push_back("out " + n); });
        area.down.connect(e.scope(), [&events, n] { events.push_back("down " + n); });
        area.press.connect(e.scope(), [&events, n] { events.push_back("press " + n); });
    }
    driver->step(4);
    events.clear();  // the server's pointer starts at the screen's centre
    // Stage (375, 237) is (500, 436) on the screen; (640, 60) lies in the bar above.
    auto at = [&](int x, int y, int down) {
        screen.moveMouse(x, y);
        driver->step(3);
        if (down < 0) return;
        screen.mouseButton(true);
        driver->step(3);
        screen.mouseButton(false);
        driver->step(3);
    };
    at(500, 436, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"out back", "over button", "down button", "press button"}));
    events.clear();
    at(640, 60, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"out button"}));
    events.clear();
    at(100, 800, -1);
    EXPECT_EQ(events, (std::vector<std::string>{"over back"}));
    events.clear();

    // A touch screen's first finger is the pointer, a second one is ignored,
    // and a lifted finger leaves nothing under the pointer.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 1280;
        e.tfinger.y = y / 960;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 7, 500, 436);
    finger(SDL_FINGERDOWN, 8, 100, 800);
    finger(SDL_FINGERUP, 8, 100, 800);
    finger(SDL_FINGERUP, 7, 505, 440);
    driver->step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"out back", "over button", "down button", "press button",
                                                "out button"}));
}

TEST(NoDisplay, IsAnErrorThatPointsAtHeadless) {
    setenv("DISPLAY", ":59999", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    engine::setLogQuiet(true);
    try {
        auto backend = windowBackend(engine::Options{});
        const std::string driver = SDL_GetCurrentVideoDriver();
        engine::setLogQuiet(false);
        if (driver != "offscreen" && driver != "dummy") GTEST_SKIP() << "a real display here: " << driver;
        ADD_FAILURE() << "a window on the \"" << driver << "\" driver was taken";
    } catch (const std::runtime_error& e) {
        engine::setLogQuiet(false);
        EXPECT_NE(std::string(e.what()).find("--headless"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
    }
}
