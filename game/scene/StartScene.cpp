/*
 * Builds the title, then takes one of three routes by the tutorial step: activate the start
 * button, play the opening, or go straight into battle 1. During the opening, key presses and
 * timers both lead to onJixuButton, which moves the tutorial on and then builds what the new step
 * calls for. The timers read the step again when they fire, so one that a key press has overtaken
 * does nothing. The pictures come from one sheet of the bootstrap pack, which the start button's
 * route home releases.
 */
#include "game/scene/StartScene.h"

#include <optional>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/render/FillSprite.h"
#include "engine/services/AssetPack.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/display/Label.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"

namespace {

constexpr double kWidth = 1280, kHeight = 720;
constexpr double kCardTop = 28.8;
// The card's fade starts at 5000 and lasts 2 seconds, so it ends at 7000, just as the comments
// take over. A key press does not shift these times: comments opened by a key at 2000 still run
// until 20000.
constexpr double kCardFadeAt = 5000, kCommentsAt = 7000, kBattleAt = 20000;  // ms from the build

// The picture on its own entity, scaled uniformly to the screen's width.
engine::Entity& fullWidth(engine::Entity& parent, std::unique_ptr<TextureImage> img, const std::string& name) {
    engine::Entity& e = parent.addChild(name);
    auto& s = static_cast<TextureImage&>(e.add(std::move(img)));
    // A picture 640 wide gets scale 2, its height included. Width 0 keeps the default scale, as
    // the division would have no usable result.
    if (s.naturalWidth() > 0) s.setScale(kWidth / s.naturalWidth());
    return e;
}

}  // namespace

const std::array<StartScene::Comment, 6> StartScene::comments = {{
    {"前方高能，非战斗人员请撤离！", 0xFFFFFF},
    {"东汉末年，分三国", 0x00FFFF},
    {"主公，快按确定键！", 0xFF0000},
    {"这个吕布有点强", 0xFFFFFF},
    {"坐等出兵", 0xFFFFFF},
    {"第一关，冲啊！", 0x00FF00},
}};

StartScene::StartScene(GameContext& ctx, std::shared_ptr<engine::AssetPack> bootstrap)
    : ctx_(ctx), bootstrap_(std::move(bootstrap)) {
    if (!bootstrap_) throw std::invalid_argument("StartScene: no bootstrap pack");
    // tsc() dereferences this pointer unchecked, so a context without a tutorial is refused before
    // the first call to it.
    if (!ctx_._tsc) throw std::logic_error("StartScene: the context has no tutorial");
    factory_ = std::make_shared<MovieFactory>(bootstrap_);
    sheet_ = factory_->getMovie("preloading");

    kbg = std::make_shared<KeyboardButtonGroup>();
    // The group is not activated yet: onAdded does that for the plain title, enterFirstBattle when
    // the opening is over or skipped.
    ctx_.keyboardControl(kbg);

    engine::Keyboard& keys = Main::runningApp().keyboard();
    keyConnection_ = keys.down.connect(scope(), [this](const std::string&) {
        // On the plain title the flag is false, so a key press there cannot push the tutorial
        // forward.
        if (donghanmonianIfShow) onJixuButton();
    });
    // While the tutorial runs, Back does nothing here.
    if (tsc().inTut()) backConnection_ = keys.back.connect(scope(), [] {});
}

StartScene::~StartScene() = default;

TutorialStepsController& StartScene::tsc() const { return *ctx_._tsc; }

std::string StartScene::step() const { return tsc().getCurrentStepDesc(); }

void StartScene::onAdded() {
    buildTitle();
    // Has to run before the step is read below, because it may rewind the tutorial and so change
    // the route taken.
    checkTutViaFirstGate();
    kbg->add(*startButton);
    kbg->setFocus(*startButton);

    // Left during the comments: the opening starts again from the card.
    if (step() == "DANMU") tsc().gotoToStepN(0);
    const std::string s = step();
    if (s == "GAOJI") {
        // Left during the first battle: straight back into it.
        enterFirstBattle();
    } else if (s == "DONGHANMONIAN") {
        startOpening();
    } else {
        kbg->active();
    }
}

void StartScene::onRemoved() {
    keyConnection_.disconnect();
    backConnection_.disconnect();
}

void StartScene::buildTitle() {
    engine::Entity& screen = *owner();
    fullWidth(screen, sheet_->getImage("startGame"), "startGame");

    engine::Entity& btn = screen.addChild("startBtn");
    startButton = &btn.add<KeyboardButton>(sheet_->getImage("startBtn1"), "", sheet_->getImage("startBtn2"));
    startButton->setXY(600, 600);
    startButton->get_keyEnter().connect(scope(), [this] { onStartButton(); });
}

// The callback holds its own copy of the pack pointer and not the scene, so the release does not
// depend on this scene still existing when it runs.
void StartScene::onStartButton() {
    // Released only once the title has really been left (its pictures go with it).
    ctx_.enterHomeScene(false, [bootstrap = bootstrap_] {
        if (bootstrap) bootstrap->release();
    });
}

void StartScene::checkTutViaFirstGate() {
    // Without a save there is no gate list to judge by, and the step stays as it is. With one, {3}
    // and {3, -1} both rewind to step 0, while {3, 0} leaves the step alone.
    if (!ctx_.saveData) return;
    const std::vector<int>& gates = ctx_.saveData->get_gateList();
    // A list too short to hold gate 2 counts as gate 2 locked.
    if (gates.size() < 2 || gates[1] == -1) tsc().gotoToStepN(0);
}

void StartScene::startOpening() {
    donghanmonianIfShow = true;
    engine::Entity& screen = *owner();
    allTutEntity = &screen.addChild("opening");
    allTutEntity->addChild("black").add<engine::FillSprite>(0x000000, kWidth, kHeight);

    engine::Entity& card = fullWidth(*allTutEntity, sheet_->getImage("kaichang"), "kaichang");
    card.sprite()->setXY(0, kCardTop);
    donghanbg = card.handle();

    engine::Entity& caption = allTutEntity->addChild("zimu");
    auto& zimu = static_cast<TextureImage&>(caption.add(sheet_->getImage("zimu")));
    zimu.centerAnchor();
    zimu.setScale(0.7);
    zimu.setXY(640, 360);
    zimu.setAlpha(0);
    // The caption rises from 360 to 330 while it fades in. Both tweens take 3 seconds, so they are
    // over before fadeOutCard starts its own at 5 seconds.
    zimu.y.animateTo(330, 3);
    zimu.alpha.animateTo(1, 3);
    donghantext = caption.handle();

    // "Press any key", above the opening layer until the screen is left.
    jixu = &screen.addChild("jixu2");
    auto& hint = static_cast<TextureImage&>(jixu->add(sheet_->getImage("jixu2")));
    hint.setXY(kWidth - hint.naturalWidth(), kHeight - hint.naturalHeight());

    // Owned by the screen: none of them outlives it.
    engine::Timers& timers = Main::runningApp().timers();
    timers.after(scope(), kCardFadeAt, [this] {
        if (step() == "DONGHANMONIAN") fadeOutCard();
    });
    timers.after(scope(), kCommentsAt, [this] {
        if (step() == "DONGHANMONIAN") onJixuButton();
    });
    timers.after(scope(), kBattleAt, [this] {
        if (step() == "DANMU") onJixuButton();
    });
}

// Starts tweens and disposes of nothing; startComments removes both entities. From its resting
// place at 330 the caption drifts up to 230 as it vanishes.
void StartScene::fadeOutCard() {
    if (engine::Entity* card = donghanbg.get()) card->sprite()->alpha.animateTo(0, 2);
    if (engine::Entity* caption = donghantext.get()) {
        caption->sprite()->alpha.animateTo(0, 2);
        caption->sprite()->y.animateBy(-100, 2);
    }
}

void StartScene::onJixuButton() {
    // The batch takes a reference to the save, so it exists only when there is one. Declared at
    // function level, it stays open over the step changes and the scene work below.
    std::optional<SaveData::Batch> steps;
    if (ctx_.saveData) steps.emplace(*ctx_.saveData);
    // The step moves first and the branch reads the result: from the card it becomes DANMU and the
    // comments start, from the comments it becomes something else and the battle follows.
    tsc().gotoToNextStep();
    if (step() == "DANMU") {
        startComments();
    } else {
        tsc().gotoSTAGE2();
        enterFirstBattle();
    }
}

void StartScene::startComments() {
    if (engine::Entity* card = donghanbg.get()) card->dispose();
    if (engine::Entity* caption = donghantext.get()) caption->dispose();
    if (!allTutEntity) return;

    engine::Entity& layer = allTutEntity->addChild("comments");
    commentLayer = layer.handle();
    engine::Entity& bg = layer.addChild("shenglue");
    auto& pic = static_cast<TextureImage&>(bg.add(sheet_->getImage("shenglue")));
    pic.centerAnchor();
    pic.setXY(640, 360);

    engine::Random& random = Main::runningApp().random();
    engine::Timers& timers = Main::runningApp().timers();
    for (const Comment& c : comments) {
        engine::Entity& e = layer.addChild("comment");
        auto& label = e.add<Label>();
        // With draws of 0.5 a comment gets size 24 + 18 = 42, height 250, a wait of 1500 ms and a
        // crossing time of 2.5 seconds.
        label.set_size(24 + static_cast<int>(random.next() * 36));
        label.set_textColor(c.rgb);
        label.set_text(c.text);
        label.setXY(kWidth, random.next() * 500);
        const int wait = static_cast<int>(random.next() * 3000);
        const double seconds = 1 + 3 * random.next();
        engine::Handle<engine::Entity> comment = e.handle();
        // The timer belongs to the screen, not to the comment layer. Leaving for the battle can
        // dispose of the layer while a comment still waits, hence the handle and the check.
        timers.after(scope(), wait, [comment, seconds] {
            if (engine::Entity* ce = comment.get()) {
                auto* l = ce->get<Label>();
                // The target is minus the label's own width, so even a long text leaves the screen
                // completely on the left.
                l->x.animateTo(-static_cast<double>(l->get_width()), seconds);
            }
        });
    }
}

// Reached from the opening and also directly from onAdded, where no opening layer exists.
// Disposing of the layer takes the comments with it, and the cleared pointer keeps startComments
// from building on it.
void StartScene::enterFirstBattle() {
    if (allTutEntity) {
        allTutEntity->dispose();
        allTutEntity = nullptr;
    }
    donghanmonianIfShow = false;
    // Until the battle is entered, or with no battle to go to, the title
    // stays with its start button; the group goes with the title.
    kbg->active();
    // The callback may run after this scene is gone, so it tests the lifetime token before it
    // touches a member.
    std::weak_ptr<void> life = scope().token();
    ctx_.enterBattleScene(1, [this, life] {
        if (!life.expired()) handedOver_ = true;
    });
}
