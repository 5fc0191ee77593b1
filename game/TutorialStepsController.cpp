/*
 * Keeps the player's tutorial step in step with the save and drives three overlay pieces: the dark
 * mask, the arrow and the speech bubble. A piece is built detached, hung under a screen's entity
 * by its show method, taken back by its remove method and destroyed by disposeAll. A show method
 * builds its piece again when a parent has taken the old one down with it. The mask and the bubble
 * share the clear rectangle: whichever is shown last, placeBubble moves the bubble off it. A press
 * on the dark parts travels through one shared signal to the handlers that the screens add.
 */
#include "game/TutorialStepsController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Action.h"
#include "engine/core/App.h"
#include "engine/core/PointerArea.h"
#include "engine/core/Script.h"
#include "engine/core/Sprite.h"
#include "engine/render/FillSprite.h"
#include "engine/render/TextSprite.h"
#include "game/Art.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/display/ScaleImage.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"

// Indexed by the step number, so the order is part of the save format and the last index must stay
// equal to kEND2 (13). Step 3, for example, reads "GAOJI", the step that gotoSTAGE2 sets.
const std::vector<std::string> TutorialStepsController::tutStepStringTable = {
    "DONGHANMONIAN", "DANMU",  "END",      "GAOJI",     "LVBU_PREPARE", "LVBU1",     "LVBU2",
    "YINGMING1",     "YINGMING2", "YINGMING3", "DAIBING", "CHUZHENG1",    "CHUZHENG2", "END2"};

namespace {
constexpr std::uint32_t kMaskColour = 0x111111;
constexpr double kMaskAlpha = 0.8;
// The layout is the stage measured in menu units: 960 / 0.75 = 1280 and 540 / 0.75 = 720.
constexpr double kLayoutW = 1280, kLayoutH = 720;
constexpr double kStageW = 960, kStageH = 540, kMenuScale = 0.75, kMargin = 8;

// The scale at which a parent's coordinates reach the stage (the root's is the window's letterbox).
double worldScale(engine::Entity& e) {
    // Multiplies the scaleX of the entity and its ancestors and stops before the root, so the
    // window's letterbox is left out. A screen at 0.75 under unscaled parents gives 0.75.
    double s = 1;
    engine::App* app = Main::app();
    const engine::Entity* root = app ? &app->root() : nullptr;
    for (engine::Entity* p = &e; p && p != root; p = p->parent())
        if (engine::Sprite* sp = p->sprite()) s *= sp->scaleX.get();
    return s;
}
}  // namespace

// The art and the save pointer are held by reference, so both must outlive the controller.
TutorialStepsController::TutorialStepsController(const Art& art, const std::shared_ptr<SaveData>& save)
    : art_(art), save_(save) {
    const int saved = save_ ? save_->get_curTutStep() : 0;
    // A step outside the table would swallow Back everywhere and match no screen.
    currentStep = std::clamp(saved, 0, kEND2);
    // Decided once, here: a player who reaches the last step during this run keeps jumpThisTut
    // false, and the overlay goes on working.
    jumpThisTut = currentStep == kEND2;
    makeAvailable();
}

TutorialStepsController::~TutorialStepsController() { disposeAll(); }

std::string TutorialStepsController::getCurrentStepDesc() const {
    if (currentStep < 0 || currentStep > kEND2) return "N/A";
    return tutStepStringTable[static_cast<std::size_t>(currentStep)];
}

// The one place where the step changes after construction, and it writes the save at once. Without
// a save the step lives in memory alone.
void TutorialStepsController::setStep(int n) {
    currentStep = std::clamp(n, 0, kEND2);
    if (!save_) return;
    const SaveData::Batch one = save_->batch();
    save_->set_curTutStep(currentStep);
    save_->save();
}

// At step 13 the clamp in setStep turns 14 back into 13, so a further call does not run off the
// table.
void TutorialStepsController::gotoToNextStep() {
    if (jumpThisTut) return;
    setStep(currentStep + 1);
}

void TutorialStepsController::gotoToStepN(int n) {
    if (jumpThisTut) return;
    setStep(n);
}

// These two do not look at jumpThisTut, so they move and save the step even in a skipped run.
void TutorialStepsController::gotoSTAGE2() { setStep(3); }
void TutorialStepsController::gotoEND() { setStep(kEND2); }

// --- overlay pieces ---

void TutorialStepsController::makeAvailable() {
    makeMask();
    // The arrow and the bubble need the common sheet and the font.
    if (art_.commonPackAsset) makeArrow();
    if (art_.commonPackAsset && art_.chineseDark) makeText();
}

// Builds the mask detached, as four dark rectangles that showMask shapes around the hole. The
// press signal is new as well, so handlers added to an earlier mask are gone and must be added
// again.
void TutorialStepsController::makeMask() {
    auto e = std::make_unique<engine::Entity>("tutMask");
    e->add<engine::Sprite>();
    // A new mask swallows presses and does nothing with them.
    maskPress_ = std::make_shared<engine::Signal<>>();
    maskPress_->connect([] {});
    // The pointer areas hold the signal weakly: once disposeAll drops it, a press does nothing.
    // The lock below keeps it alive while its handlers run, even if one of them disposes of the
    // mask.
    std::weak_ptr<engine::Signal<>> press = maskPress_;
    auto rect = [&e, &press](const char* name) {
        engine::Entity& piece = e->addChild(name);
        auto& r = piece.add<engine::FillSprite>(kMaskColour, kLayoutW, kLayoutH);
        r.setAlpha(kMaskAlpha);
        // The dark parts take the pointer, so nothing beneath them is pressed.
        piece.add<engine::PointerArea>().press.connect(piece.scope(), [press] {
            if (auto signal = press.lock()) signal->emit();
        });
        return &r;
    };
    zhezhaoUp = rect("zhezhaoUp");
    zhezhaoDown = rect("zhezhaoDown");
    zhezhaoLeft = rect("zhezhaoLeft");
    zhezhaoRight = rect("zhezhaoRight");
    // The handle follows the entity, which stays at the same address when its ownership moves into
    // held and later to a parent.
    mask_.entity = e->handle();
    mask_.father.reset();
    mask_.held = std::move(e);
}

// The root entity carries the position and the bobbing script, the child picture the rotation, so
// turning the arrow does not turn its path.
void TutorialStepsController::makeArrow() {
    if (!art_.commonPackAsset) throw std::runtime_error("tutorial arrow: the common sheet is not loaded");
    auto e = std::make_unique<engine::Entity>("tutArrow");
    e->add<engine::Sprite>();
    e->add<engine::Script>();
    auto& picture = e->addChild("arrowSprite");
    std::unique_ptr<TextureImage> image = art_.commonPackAsset->getImage("tut/arrow1");
    arrowSprite = image.get();
    picture.add(std::move(image));
    arrow_.entity = e->handle();
    arrow_.father.reset();
    arrow_.held = std::move(e);
}

// The panel is added before the text. The sizes and positions set here are starting values that
// showText replaces.
void TutorialStepsController::makeText() {
    if (!art_.commonPackAsset) throw std::runtime_error("tutorial bubble: the common sheet is not loaded");
    if (!art_.chineseDark) throw std::runtime_error("tutorial bubble: the font chineseDark is not loaded");
    auto e = std::make_unique<engine::Entity>("tutText");
    e->add<engine::Sprite>();
    auto& panel = e->addChild("duihuabg").add<ScaleImage>(art_.commonPackAsset->getTexture("ui/scaleBG"),
                                                          engine::Rect{60, 46, 15, 16});
    panel.setSize(595, 118);
    panel.setXY(120, 422);
    duihuabg = &panel;
    auto& text = e->addChild("textSprite").add<engine::TextSprite>(art_.chineseDark);
    text.setXY(480, 405);
    textSprite = &text;
    text_.entity = e->handle();
    text_.father.reset();
    text_.held = std::move(e);
}

// Takes the piece from held or, failing that, from the parent it hangs on, so moving it between
// screens needs no remove call. A piece that is gone is left alone.
void TutorialStepsController::attach(Piece& piece, engine::Entity& parent) {
    std::unique_ptr<engine::Entity> e = std::move(piece.held);
    if (!e) {
        engine::Entity* shown = piece.entity.get();
        if (!shown) return;
        // Already in place: the piece keeps its order among the parent's children.
        if (shown->parent() == &parent) {
            piece.father = parent.handle();
            return;
        }
        e = shown->parent()->removeChild(*shown);
    }
    piece.entity = parent.addChild(std::move(e)).handle();
    piece.father = parent.handle();
}

// Ownership comes back to held, so the piece outlives the screen and can be shown again without
// building. With father cleared, placeBubble stops pairing the mask with the bubble.
void TutorialStepsController::detach(Piece& piece) {
    if (piece.held) return;
    engine::Entity* shown = piece.entity.get();
    if (!shown || !shown->parent()) return;
    piece.held = shown->parent()->removeChild(*shown);
    piece.entity = piece.held->handle();
    piece.father.reset();
}

// A detached piece is destroyed through held, an attached one through its entity. A dead handle
// means that the parent took the piece along, and then the record is simply cleared.
void TutorialStepsController::dispose(Piece& piece) {
    if (engine::Entity* shown = piece.entity.get()) {
        if (piece.held) {
            piece.held.reset();
        } else if (!shown->disposed()) {
            shown->dispose();
        }
    }
    piece = Piece{};
}

void TutorialStepsController::showMask(engine::Entity* parent, double x, double y, double w, double h,
                                       double scale) {
    if (!parent || jumpThisTut) return;
    if (!mask_.alive()) makeMask();
    // The rectangle comes in the caller's units and scale brings it to the parent's. With 100, 50,
    // 200, 80 and scale 0.75 the hole is 75, 37.5, 150, 60: the right part starts at x 225, the
    // lower one at y 97.5.
    x *= scale;
    y *= scale;
    w *= scale;
    h *= scale;
    auto shape = [](engine::FillSprite* r, double rx, double ry, double rw, double rh) {
        r->setXY(rx, ry);
        r->width = rw;
        r->height = rh;
    };
    // The four meet edge to edge: an overlap draws a dark seam, a gap a light one.
    shape(zhezhaoUp, 0, 0, kLayoutW, y);
    shape(zhezhaoLeft, 0, y, x, h);
    shape(zhezhaoRight, x + w, y, kLayoutW, h);
    shape(zhezhaoDown, 0, y + h, kLayoutW, kLayoutH);
    holeX_ = x, holeY_ = y, holeW_ = w, holeH_ = h;
    // Attached before placeBubble, which compares the two fathers to see whether mask and bubble
    // share a parent.
    attach(mask_, *parent);
    placeBubble();
}

void TutorialStepsController::showArrow(engine::Entity* parent, double x, double y, double angle) {
    if (!parent || jumpThisTut) return;
    if (!arrow_.alive()) makeArrow();
    attach(arrow_, *parent);
    engine::Entity& e = *arrow_.entity.get();
    engine::Sprite& s = *e.sprite();
    auto* script = e.get<engine::Script>();
    // Ends the previous bob, which would otherwise go on moving the arrow from its old place.
    script->stopAll();
    const double W = arrowSprite->naturalWidth(), H = arrowSprite->naturalHeight();
    // Swings the value between two points for ever, one second each way, until stopAll.
    const auto bob = [&](engine::AnimValue& v, double from, double to) {
        v.set(from);
        script->run(
            engine::repeat(engine::sequence(engine::animateTo(s, v, to, 1, engine::ease::quadInOut),
                                            engine::animateTo(s, v, from, 1, engine::ease::quadInOut))));
    };
    // Exact right angles place the arrow beside the point and start the bob. With W 40, H 60,
    // angle 0 and the point (200, 300) the root starts at (180, 240) and swings up to y 180.
    // Another angle, such as 45, turns the picture and leaves the root where it was.
    const int a = static_cast<int>(angle);
    if (angle == a && (a == 0 || a == 90 || a == 180 || a == 270)) {
        switch (a) {
        case 0:
            s.setXY(x - W / 2, y - H);
            bob(s.y, y - H, y - H - 60);
            break;
        case 180:
            s.setXY(x - W / 2, y + H);
            bob(s.y, y + H, y + H + 60);
            break;
        case 90:
            s.setXY(x + W, y - H / 2);
            bob(s.x, x + W, x + W + 60);
            break;
        default:
            s.setXY(x - W, y + H / 2);
            bob(s.x, x - W, x - W - 60);
            break;
        }
    }
    arrowSprite->setRotation(angle);
}

void TutorialStepsController::showText(engine::Entity* parent, const std::string& text, double dx, double dy) {
    if (!parent || jumpThisTut) return;
    if (!text_.alive()) makeText();
    textSprite->setText(text);
    // The font is sized for menus, shown at 0.75: on a parent at the stage's
    // scale (the battle) the text is drawn at 0.75 itself.
    const double textScale = kMenuScale / std::max(worldScale(*parent), 1e-6);
    textSprite->setScale(textScale);
    const double tx = 200 + dx, ty = 100 + dy;
    textSprite->setXY(tx, ty);
    const double tw = textSprite->naturalWidth() * textScale, th = textSprite->naturalHeight() * textScale;
    // The panel leaves a tenth of the text's width at each side and 0.7 of its height above and
    // below, hence 1.2 and 2.4. A text of 300 by 40 at (200, 100) gets a panel of 360 by 96 at
    // (170, 72).
    duihuabg->setXY(tx - 0.1 * tw, ty - 0.7 * th);
    duihuabg->setSize(std::trunc(1.2 * tw), std::trunc(2.4 * th));
    attach(text_, *parent);
    placeBubble();
}

// Run after the mask or the bubble is shown, so the order of the two calls does not matter. It
// does nothing while the bubble is detached.
void TutorialStepsController::placeBubble() {
    engine::Entity* parent = text_.father.get();
    engine::Entity* bubble = text_.entity.get();
    if (!parent || !bubble || !textSprite || !duihuabg) return;
    const double bw = duihuabg->width.get(), bh = duihuabg->height.get();
    double bx = duihuabg->x.get(), by = duihuabg->y.get();
    // The text's offset in the panel is taken before the panel moves, so both move as one.
    const double textDx = textSprite->x.get() - bx, textDy = textSprite->y.get() - by;
    // Off the control the mask frames: above it, or below when there is no room above.
    if (mask_.entity.get() && mask_.father.get() == parent && holeW_ > 0 && holeH_ > 0 &&
        bx < holeX_ + holeW_ && holeX_ < bx + bw && by < holeY_ + holeH_ && holeY_ < by + bh) {
        // With a bubble 100 high, a hole at y 300 puts it at 188. A hole at y 60 and 80 high
        // leaves no room above (-52), so it goes to 152.
        constexpr double kGap = 12;
        by = holeY_ - kGap - bh >= kMargin ? holeY_ - kGap - bh : holeY_ + holeH_ + kGap;
    }
    // Wholly on the stage, whose size in the parent's units follows its scale.
    const double scale = std::max(worldScale(*parent), 1e-6);
    const double stageW = kStageW / scale, stageH = kStageH / scale;
    // Clamped last, so staying on the stage wins over staying off the hole. The inner max keeps
    // the upper bound from falling below the lower, which std::clamp forbids; a bubble too large
    // for the stage starts at the margin.
    bx = std::clamp(bx, kMargin, std::max(kMargin, stageW - kMargin - bw));
    by = std::clamp(by, kMargin, std::max(kMargin, stageH - kMargin - bh));
    duihuabg->setXY(bx, by);
    textSprite->setXY(bx + textDx, by + textDy);
}

void TutorialStepsController::removeMask() { detach(mask_); }
void TutorialStepsController::removeArrow() { detach(arrow_); }
void TutorialStepsController::removeText() { detach(text_); }

void TutorialStepsController::removeAll() {
    removeArrow();
    removeMask();
    removeText();
}

void TutorialStepsController::disposeAll() {
    dispose(mask_);
    dispose(arrow_);
    dispose(text_);
    maskPress_.reset();
    // These pointed into the entities just destroyed. A later show call builds its piece again and
    // sets them anew.
    zhezhaoUp = zhezhaoDown = zhezhaoLeft = zhezhaoRight = nullptr;
    arrowSprite = nullptr;
    duihuabg = nullptr;
    textSprite = nullptr;
}

// Handlers add up and do not replace one another. The mask is made first because makeMask replaces
// the signal, which would lose a handler connected before it.
void TutorialStepsController::changeFuncEnter(std::function<void()> fn) {
    if (!mask_.alive()) makeMask();
    maskPress_->connect(std::move(fn));
}

void TutorialStepsController::changeFuncEnter(engine::Scope& owner, std::function<void()> fn) {
    if (!mask_.alive()) makeMask();
    maskPress_->connect(owner, std::move(fn));
}

void TutorialStepsController::pressMask() {
    if (mask_.alive() && maskPress_) maskPress_->emit();
}
