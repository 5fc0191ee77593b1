/*
 * Runs a headless X server as a child process and drives it over a private Xlib connection.
 * start() forks it, learns its display number through a pipe, and sets the environment so that
 * windows opened later land there. moveMouse(), mouseButton() and grab() use conn_ unchecked, so
 * they need a start() that returned true; stop() ends both the connection and the child.
 */
#include "XvfbScreen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

bool XvfbScreen::start(int width, int height, std::string& why) {

    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test, also when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its copy of the write end. If Xvfb is missing, the child exits with
    // 127, read() then sees end of file, and number stays empty at once. With the copy open,
    // poll() would wait out its ten seconds.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (pid_ > 0 && poll(&p, 1, 10000) == 1) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (pid_ <= 0 || number.empty()) {
        why = "no Xvfb to open windows on";
        stop();
        return false;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    conn_ = XOpenDisplay(display_.c_str());
    if (!conn_) {
        why = "cannot reach Xvfb on " + display_;
        stop();
        return false;
    }
    return true;
}

void XvfbScreen::stop() {
    // The connection closes before its server dies, because Xlib by default ends the process when
    // a connection is lost. The resets let stop() run again from the destructor.
    if (conn_) XCloseDisplay(conn_);
    conn_ = nullptr;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

void XvfbScreen::moveMouse(int x, int y) const {
    XTestFakeMotionEvent(conn_, -1, x, y, CurrentTime);
    XSync(conn_, False);
}

void XvfbScreen::mouseButton(bool down) const {
    XTestFakeButtonEvent(conn_, 1, down ? True : False, CurrentTime);
    XSync(conn_, False);
}

XvfbScreen::Shot XvfbScreen::grab() const {
    Shot s;
    XSync(conn_, False);
    const Window root = DefaultRootWindow(conn_);
    XWindowAttributes a;
    XGetWindowAttributes(conn_, root, &a);
    XImage* img = XGetImage(conn_, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return s;
    s.width = a.width;
    s.height = a.height;
    s.px.resize(static_cast<std::size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            s.px[static_cast<std::size_t>(y) * a.width + x] =
                static_cast<std::uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
    XDestroyImage(img);
    return s;
}

// SDL talks over a connection of its own, and the sync in grab() covers conn_ alone, so call this
// after presenting and before grab(). SDL needs the version filled in before it answers.
void XvfbScreen::flush(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
}
