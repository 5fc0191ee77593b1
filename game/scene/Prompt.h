#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Sprite.h"

namespace engine {
class BitmapFont;
class Entity;
}  // namespace engine
class Art;
class FocusHolder;
class KeyboardButton;
class KeyboardButtonGroup;

// The layer above every scene: timed toasts and the modal confirm dialog
// ("确定" / "取消"), which borrows the focus holder's group while it is open
// and gives it back when it closes. Stage coordinates (960 x 540). Toasts
// and the dialog live in separate child layers, so a toast never takes the
// dialog's pictures or its focus.
class Prompt : public engine::Sprite {
public:
    using Font = std::shared_ptr<engine::BitmapFont>;
    using Callback = std::function<void()>;

    // The one layer, made on the first call (again after its entity died).
    static Prompt& get_instance();
    // Hangs the layer's entity under parent (the root, after the director).
    static void attachTo(engine::Entity& parent);
    // The context's art gives the fonts and the common sheet; the holder,
    // when given, is the focus record the dialog borrows from.
    static void init(const Art* context, FocusHolder* holder = nullptr);
    // Forgets the layer and every static (between tests).
    static void reset();

    // A toast in the font (chinese1 by default) on the plain or alternative background.
    static void popup(const std::string& text, Font font = nullptr, bool alternativeBackground = false);
    // Any content as a toast held for the given seconds.
    static void popupSprite(std::unique_ptr<engine::Entity> content, double holdSeconds = 1);
    // Opens the confirm dialog; a dialog already open is first closed as by closePanel.
    static void popupPanel(const std::string& message, Callback onOk = nullptr, Callback onCancel = nullptr);
    // Closes the open dialog as Cancel does, without the click; nothing when none is open.
    static void closePanel();
    // Takes an open dialog away without its callbacks and without handing the
    // focus back (the screen under it is going: a screen change).
    static void dismissPanel();

    // Seconds a toast of this text holds: 0.3 per 5 characters, 0.75 to 2.
    static double holdTime(const std::string& text);

    static engine::Entity* toastLayer();
    static engine::Entity* dialogLayer();
    static KeyboardButton* get_cancelBtn();
    static KeyboardButton* get_okBtn();
    static std::shared_ptr<KeyboardButtonGroup> dialogGroup();

    // The layer's state; it lives with the rest of the process's (ProcessState).
    static const Art*& _ctx;
    static FocusHolder*& focusHolder;
    static bool& isPanelOpen;

    // The layer itself and the open dialog's buttons and callbacks.
    struct Layer {
        engine::Handle<Prompt> instance;
        std::unique_ptr<engine::Entity> detached;  // the layer until it is attached
        std::shared_ptr<KeyboardButtonGroup> group;
        std::weak_ptr<KeyboardButtonGroup> saved;
        Callback onOk, onCancel;
        engine::Handle<KeyboardButton> ok, cancel;
        unsigned serial = 0;  // which dialog the buttons belong to
    };

private:
    static void close(bool ok);
    static engine::Entity& layer(const char* name);
};
