// Platform events reaching the app through the SDL back end.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/render/SdlBackend.h"

using engine::SdlBackend;

// The table gives a null name to keys the back end must not translate, so F1 and the digit 1 have
// to return a null pointer. Several codes share one name: the keypad Enter counts as Enter, and
// Escape and Backspace both act as Back.
TEST(SdlInput, KeyAndButtonNames) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    } keys[] = {{SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"}, {SDLK_LEFT, "Left"},   {SDLK_RIGHT, "Right"},
                {SDLK_UP, "Up"},        {SDLK_DOWN, "Down"},      {SDLK_a, "A"},         {SDLK_z, "Z"},
                {SDLK_AC_BACK, "Back"}, {SDLK_ESCAPE, "Back"},    {SDLK_BACKSPACE, "Back"}, {SDLK_F1, nullptr},
                {SDLK_1, nullptr}};
    for (const auto& c : keys) {
        const char* got = SdlBackend::keyName(c.key);
        if (c.name)
            EXPECT_STREQ(got, c.name) << SDL_GetKeyName(c.key);
        else
            EXPECT_EQ(got, nullptr) << SDL_GetKeyName(c.key);
    }
    EXPECT_STREQ(SdlBackend::buttonName(SDL_CONTROLLER_BUTTON_DPAD_UP), "Up");
    EXPECT_STREQ(SdlBackend::buttonName(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "Left");
    EXPECT_STREQ(SdlBackend::buttonName(SDL_CONTROLLER_BUTTON_A), "Enter");
    EXPECT_STREQ(SdlBackend::buttonName(SDL_CONTROLLER_BUTTON_B), "Back");
    EXPECT_EQ(SdlBackend::buttonName(SDL_CONTROLLER_BUTTON_X), nullptr);
}

namespace {

// The event starts zeroed, so fields not set here have a defined value. SDL copies it into its
// queue, so the local may go out of scope at once.
void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
}

void pushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

}  // namespace

// Pushed events wait in SDL's queue until the next tick, so each check comes after a tick.
TEST(SdlInput, EventsFeedTheApp) {
    engine::Options o;
    o.headless = true;
    engine::App app(o, std::make_unique<SdlBackend>(o, 32, 32));
    std::vector<std::string> downs;
    app.keyboard().down.connect(app.root().scope(), [&](const std::string& k) { downs.push_back(k); });

    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    pushKey(SDL_KEYDOWN, SDLK_RETURN, true);  // auto-repeat is dropped
    pushKey(SDL_KEYDOWN, SDLK_w);
    pushKey(SDL_KEYDOWN, SDLK_F5);  // not a game key
    // One tick takes in all four queued events, and only the first and third reach the listener.
    app.tick();
    EXPECT_EQ(downs, (std::vector<std::string>{"Enter", "W"}));
    EXPECT_TRUE(app.keyboard().isDown("Enter"));
    pushKey(SDL_KEYUP, SDLK_RETURN);
    app.tick();
    EXPECT_FALSE(app.keyboard().isDown("Enter"));

    // Losing focus and being minimised both hide the app; being restored or shown brings it back.
    // The four events alternate, so each has to change the state left by the one before.
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    app.tick();
    EXPECT_TRUE(app.hidden());
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    app.tick();
    EXPECT_FALSE(app.hidden());
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    app.tick();
    EXPECT_TRUE(app.hidden());
    pushWindow(SDL_WINDOWEVENT_SHOWN);
    app.tick();
    EXPECT_FALSE(app.hidden());

    // Back with nobody listening leaves, as the device would.
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    app.tick();
    EXPECT_TRUE(app.quitting());
}

// A quit event needs no key and no listener, and a single tick is enough to set the quitting flag.
TEST(SdlInput, QuitEventEndsTheLoop) {
    engine::Options o;
    o.headless = true;
    engine::App app(o, std::make_unique<SdlBackend>(o, 32, 32));
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    app.tick();
    EXPECT_TRUE(app.quitting());
}
