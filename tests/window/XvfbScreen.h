#pragma once

// A private X server of a chosen size for tests that open real windows, and
// what it shows, read back from its screen. Xlib stays in the source: its
// macros clash with GoogleTest.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;
struct SDL_Window;

class XvfbScreen {
public:
    XvfbScreen() = default;
    XvfbScreen(const XvfbScreen&) = delete;
    XvfbScreen& operator=(const XvfbScreen&) = delete;
    ~XvfbScreen() { stop(); }

    // Starts the server and points DISPLAY at it; false with a reason when
    // there is no Xvfb here or it does not come up within ten seconds.
    bool start(int width, int height, std::string& why);
    void stop();

    // The whole screen as 0xRRGGBB, row by row.
    struct Shot {
        int width = 0, height = 0;
        std::vector<std::uint32_t> px;
        std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
    };
    Shot grab() const;

    // The mouse as a player moves it: to a point of the screen, its left
    // button down or up there (through the server's test extension).
    void moveMouse(int x, int y) const;
    void mouseButton(bool down) const;

    // Presented frames reach the screen once SDL's own connection is flushed.
    static void flush(SDL_Window* window);

private:
    pid_t pid_ = -1;
    _XDisplay* conn_ = nullptr;
    std::string display_;
};
