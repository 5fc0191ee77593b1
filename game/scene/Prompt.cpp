/*
 * Runs toasts and one confirm dialog through static functions, in two child layers of a single
 * overlay entity. The state sits in Main::process, and init must supply the art before popup or
 * popupPanel, which throw without it. A toast replaces the one before it and disposes of itself
 * when its timeline ends. A dialog opened by popupPanel ends in close, which returns the focus,
 * lets dismissPanel clear the state and only then runs the chosen callback; dismissPanel on its
 * own skips focus and callbacks.
 */
#include "game/scene/Prompt.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "engine/render/BitmapFont.h"
#include "engine/core/PointerArea.h"
#include "engine/render/FillSprite.h"
#include "engine/render/TextSprite.h"
#include "game/Art.h"
#include "game/Main.h"
#include "game/ProcessState.h"
#include "game/component/ButtonChangeScale.h"
#include "game/display/ScaleImage.h"
#include "game/gui/FocusHolder.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/SheetSprite.h"

// These are references into Main::process, so an assignment through them changes the process state
// itself; there is no second copy to keep in step.
const Art*& Prompt::_ctx = Main::process.promptContext;
FocusHolder*& Prompt::focusHolder = Main::process.promptFocusHolder;
bool& Prompt::isPanelOpen = Main::process.isPanelOpen;

namespace {

using DialogState = Prompt::Layer;

DialogState& state() { return Main::process.prompt; }

// The argument names the caller in the error, as in "Prompt: popup before init".
const Art& context(const char* what) {
    if (!Prompt::_ctx) throw std::runtime_error(std::string("Prompt: ") + what + " before init");
    return *Prompt::_ctx;
}

SheetSprite& commonSheet(const Art& ctx) {
    // The context's own sheet comes first; the static one in Art serves only when the context has
    // none.
    SheetSprite* sheet = ctx.commonPackAsset ? ctx.commonPackAsset.get() : Art::commonUIAsset.get();
    if (!sheet) throw std::runtime_error("Prompt: the common sheet is not loaded");
    return *sheet;
}

}  // namespace

Prompt& Prompt::get_instance() {
    DialogState& s = state();
    // The handle turns up empty once the layer's entity has died, and then a fresh layer is built.
    if (Prompt* p = s.instance.get()) return *p;
    auto entity = std::make_unique<engine::Entity>("prompt");
    Prompt& p = entity->add<Prompt>();
    // Dialogs below, toasts on top.
    entity->addChild("dialogs").add<engine::Script>();
    entity->addChild("toasts").add<engine::Script>();
    s.instance = p.handle<Prompt>();
    // The state owns the entity until attachTo moves it under a parent. Without an owner it would
    // be destroyed on return and the handle would be empty.
    s.detached = std::move(entity);
    return p;
}

void Prompt::attachTo(engine::Entity& parent) {
    get_instance();
    DialogState& s = state();
    // After the first attachment detached is null, so another call leaves the layer under the
    // parent it has.
    if (s.detached) parent.addChild(std::move(s.detached));
}

void Prompt::init(const Art* ctx, FocusHolder* holder) {
    _ctx = ctx;
    focusHolder = holder;
}

void Prompt::reset() {
    DialogState& s = state();
    if (Prompt* p = s.instance.get())
        if (p->owner() && !p->owner()->disposed() && p->owner()->parent()) p->owner()->dispose();
    if (s.group) s.group->dispose();
    s = DialogState{};
    _ctx = nullptr;
    focusHolder = nullptr;
    isPanelOpen = false;
}

engine::Entity& Prompt::layer(const char* name) {
    engine::Entity* root = get_instance().owner();
    for (engine::Entity* e : root->children())
        if (e->name == name) return *e;
    return root->addChild(name);
}

engine::Entity* Prompt::toastLayer() { return &layer("toasts"); }
engine::Entity* Prompt::dialogLayer() { return &layer("dialogs"); }
KeyboardButton* Prompt::get_cancelBtn() { return state().cancel.get(); }
KeyboardButton* Prompt::get_okBtn() { return state().ok.get(); }
std::shared_ptr<KeyboardButtonGroup> Prompt::dialogGroup() { return state().group; }

double Prompt::holdTime(const std::string& text) {
    // Counts characters, not bytes, as a Chinese character takes several bytes in UTF-8. 20
    // characters hold 0.3 * 20 / 5 = 1.2 s; 5 would give 0.3 and are raised to 0.75; 40 would give
    // 2.4 and are cut to 2.
    const double n = static_cast<double>(engine::decodeUtf8(text).size());
    return std::clamp(0.3 * n / 5, 0.75, 2.0);
}

void Prompt::popup(const std::string& text, Font font, bool alternativeBackground) {
    const Art& ctx = context("popup");
    if (!font) font = ctx.chinese1;
    if (!font) throw std::runtime_error("Prompt: no font for the toast \"" + text + "\"");
    // The strips are dark: a text in the dark font goes on the dialog's parchment.
    const bool darkText = font == ctx.chineseDark;
    // The dark font decides first: with it, alternativeBackground has no effect.
    const std::string bgKey = darkText ? "ui/scaleBG" : alternativeBackground ? "ui/promptBg2" : "ui/promptBg1";
    auto texture = commonSheet(ctx).getTexture(bgKey);

    auto content = std::make_unique<engine::Entity>("toast");
    content->add<engine::Sprite>().setScale(0.75);
    // At the content's scale of 0.75 this is 960 x 615, 75 more than the stage's height, which
    // leaves room for the toast's slide from y 290 to 250.
    auto& veil = content->addChild("veil").add<engine::FillSprite>(0x000000, 1280, 820);
    veil.centerAnchor();
    veil.setAlpha(0.4);
    auto& bg = content->addChild("background")
                   .add<ScaleImage>(texture, darkText ? engine::Rect{60, 46, 15, 16} : engine::Rect{130, 1, 130, 2});
    auto& label = content->addChild("text").add<engine::TextSprite>(font, text);
    label.centerAnchor();
    // The background fits the measured text but is never narrower than its texture: a 300 wide
    // text asks for 520 on a strip and 420 on the parchment. A strip has no minimum height, so
    // there the text height plus 44 decides.
    bg.setSize(std::max<double>(texture->width(), label.naturalWidth() + (darkText ? 120 : 220)),
               std::max<double>(darkText ? texture->height() : 0, label.naturalHeight() + 44));
    bg.centerAnchor();
    popupSprite(std::move(content), holdTime(text));
}

void Prompt::popupSprite(std::unique_ptr<engine::Entity> content, double holdSeconds) {
    // Null content is ignored before the layer is touched, so a toast already showing stays.
    if (!content) return;
    engine::Entity& layerEntity = layer("toasts");
    // An earlier toast goes at once, with its timeline.
    layerEntity.disposeChildren();
    engine::Sprite* s = content->sprite();
    // The timeline animates alpha and y, so content that comes without a sprite gets one.
    if (!s) s = &content->add<engine::Sprite>();
    s->centerAnchor();
    s->setAlpha(0);
    s->setXY(480, 290);
    engine::Entity& shown = layerEntity.addChild(std::move(content));
    // The timeline runs on the toast itself, so it goes with it.
    auto* script = shown.get<engine::Script>();
    if (!script) script = &shown.add<engine::Script>();
    // Content may bring its own script; whatever it was running stops, leaving the toast timeline
    // alone on it.
    script->stopAll();
    engine::Handle<engine::Entity> toast = shown.handle();
    // Rises 20 and fades in for 0.3 s, holds, then rises 20 more and fades out for 0.3 s: the
    // default hold of 1 makes 1.6 s in all.
    script->run(
        engine::sequence(engine::parallel(engine::animateTo(*s, s->alpha, 1, 0.3, engine::ease::circOut),
                                          engine::animateTo(*s, s->y, 270, 0.3, engine::ease::circOut)),
                         engine::delay(holdSeconds),
                         engine::parallel(engine::animateTo(*s, s->alpha, 0, 0.3, engine::ease::cubeIn),
                                          engine::animateTo(*s, s->y, 250, 0.3, engine::ease::cubeIn)),
                         engine::call([toast] {
                             if (engine::Entity* e = toast.get()) e->dispose();
                         })));
}

void Prompt::popupPanel(const std::string& message, Callback onOk, Callback onCancel) {
    // Never two dialogs: the open one closes first and gives the focus back.
    if (isPanelOpen) closePanel();
    const Art& ctx = context("popupPanel");
    // Font and sheet are tested before anything is added, so a throw leaves no half-built dialog.
    // A dialog that was open has been closed by then.
    if (!ctx.chineseDark) throw std::runtime_error("Prompt: no font for the dialog \"" + message + "\"");
    SheetSprite& sheet = commonSheet(ctx);
    DialogState& s = state();

    engine::Entity& dialog = layer("dialogs").addChild("dialog");
    // Modal: the whole stage takes the pointer, so nothing beneath the dialog is pressed.
    dialog.add<engine::PointerArea>(engine::Rect{0, 0, 960, 540});
    auto& veil = dialog.addChild("veil").add<engine::FillSprite>(0x000000, 960, 540);
    veil.setAlpha(0);
    auto* panel = &dialog.addChild("panel").add<ScaleImage>(sheet.getTexture("ui/scaleBG"), engine::Rect{60, 46, 15, 16});
    panel->setSize(350, 110);
    panel->setAnchor(175, 55);
    panel->setXY(480, 270);
    panel->setAlpha(0);
    auto& text = dialog.addChild("message").add<engine::TextSprite>(ctx.chineseDark, message);
    text.setLineSpacing(10);
    text.setScale(0.75);
    text.centerAnchor();
    text.setXY(480, 240);
    // The text height sets how far the panel opens. With T = 40 the height goes from 110 to 166
    // and y from 270 to 242; with the anchor held at 55, the edges move from 215 and 325 to 187
    // and 353, so the middle stays at 270.
    const double T = text.naturalHeight();
    engine::Entity& buttons = dialog.addChild("buttons");
    buttons.add<engine::Sprite>().setScale(0.75);

    auto makeButton = [&](const char* caption, double x) -> KeyboardButton& {
        engine::Entity& e = buttons.addChild(caption);
        auto& b = e.add<ScaleKeyboardButton>(caption);
        b.setXY(x, 390);
        b.centerAnchor();
        e.add<ButtonChangeScale>(1);
        return b;
    };
    // Positions are in the container's 0.75 scale: x 560 and 720 land at 420 and 540 on the stage,
    // 60 to either side of its centre.
    KeyboardButton& ok = makeButton("确定", 560);
    KeyboardButton& cancel = makeButton("取消", 720);
    // Each button keeps the number of its own dialog. When dialog 2 is open, a late event from a
    // button of dialog 1 compares 1 with 2 and does nothing; isPanelOpen stops a second press
    // after closing.
    const unsigned serial = ++s.serial;
    ok.get_keyEnter().connect([serial] {
        if (state().serial == serial && isPanelOpen) close(true);
    });
    cancel.get_keyEnter().connect([serial] {
        if (state().serial == serial && isPanelOpen) close(false);
    });
    s.ok = ok.handle<KeyboardButton>();
    s.cancel = cancel.handle<KeyboardButton>();
    s.onOk = std::move(onOk);
    s.onCancel = std::move(onCancel);
    isPanelOpen = true;

    // Activated inside the key event that opened it, the group hears the next key.
    auto group = std::make_shared<KeyboardButtonGroup>();
    group->add(ok);
    group->add(cancel);
    group->setFocus(ok);
    group->active();
    s.group = group;
    // Read before keyboardControl below records the dialog's group, or the group to return to
    // would be lost.
    std::shared_ptr<KeyboardButtonGroup> saved = focusHolder ? focusHolder->getFocusKeyboardButtonGroup() : nullptr;
    if (saved == group) saved = nullptr;
    if (saved) saved->deActive();
    // Held weakly: the dialog doesn't keep the screen's group alive, and if that group dies
    // meanwhile, close finds null.
    s.saved = saved;
    if (focusHolder) focusHolder->keyboardControl(group);

    auto& script = dialog.add<engine::Script>();
    // The veil and the panel are entities of their own: held by handle.
    script.run(engine::parallel(engine::animateTo(veil, veil.alpha, 0.75, 0.5, engine::ease::circOut),
                                engine::animateTo(*panel, panel->alpha, 1, 0.3, engine::ease::circOut),
                                engine::animateTo(*panel, panel->height, 110 + T + 16, 0.3, engine::ease::circOut),
                                engine::animateTo(*panel, panel->y, 270 - (T + 16) / 2, 0.3, engine::ease::circOut)));
}

void Prompt::closePanel() {
    // Without the test, close would run with no dialog and could hand the focus holder a null
    // group.
    if (isPanelOpen) close(false);
}

void Prompt::dismissPanel() {
    if (!isPanelOpen) return;
    DialogState& s = state();
    s.onOk = nullptr;
    s.onCancel = nullptr;
    s.saved.reset();
    // Taken out of the state first, so dialogGroup() already answers null while the group is being
    // disposed.
    std::shared_ptr<KeyboardButtonGroup> group = std::move(s.group);
    if (group) group->dispose();
    // Removes the dialog entity with its buttons, pointer area and running animation; toasts sit
    // in the other layer and are untouched.
    layer("dialogs").disposeChildren();
    s.ok.reset();
    s.cancel.reset();
    isPanelOpen = false;
}

void Prompt::close(bool ok) {
    DialogState& s = state();
    // The saved group and the chosen callback are taken out now because dismissPanel clears both;
    // the other callback is dropped there uncalled.
    std::shared_ptr<KeyboardButtonGroup> saved = s.saved.lock();
    Callback callback = std::move(ok ? s.onOk : s.onCancel);
    // Focus back first: reactivated inside this key event, the screen's
    // group hears only the next key.
    if (saved) saved->active();
    if (focusHolder) focusHolder->keyboardControl(saved);
    // Has to come before the callback: one that calls popupPanel must find isPanelOpen false, and
    // a dismissal afterwards would take away the dialog it had just opened.
    dismissPanel();
    // May open another dialog, show a toast or change the screen.
    if (callback) callback();
}
