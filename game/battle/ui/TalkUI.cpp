/*
 * Runs the opening of a battle in two stages, dialogue and banner, both inside one container
 * entity. Keys, pointer presses and timers all meet in advance(), which shows the next line or,
 * after the last, removes the dialogue and starts the banner. Without lines onAdded goes straight
 * to the banner. Each stage pauses the world for itself and releases it at its end. Callbacks hang
 * on scope(), which onRemoved cuts.
 */
#include "game/battle/ui/TalkUI.h"

#include "engine/core/PointerArea.h"
#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/services/AssetError.h"
#include "game/Main.h"
#include "game/SoundManager.h"
#include "game/display/Label.h"
#include "game/display/ScaleImage.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/GameScene.h"
#include "game/util/Utils.h"

namespace {

constexpr double kBottom = 540;
constexpr double kBoxW = 595.2, kBoxH = 118.8;
constexpr double kSpeakerTextX = 220;

engine::Timers* timers() {
    engine::App* app = Main::app();
    return app ? &app->timers() : nullptr;
}

// A portrait stands on the bottom edge and grows from there.
TextureImage& portrait(engine::Entity& parent, const char* name, std::unique_ptr<TextureImage> image, double x) {
    auto& p = static_cast<TextureImage&>(parent.addChild(name).add(std::move(image)));
    p.setAnchor(0, p.naturalHeight());
    p.setXY(x, kBottom);
    return p;
}

// Durations given to animateTo are in seconds, unlike the timers' milliseconds.
void grow(engine::Sprite& s, double from, double seconds) {
    s.setScale(from);
    s.scaleX.animateTo(1, seconds);
    s.scaleY.animateTo(1, seconds);
}

}  // namespace

TalkUI::TalkUI(GameScene& scene, std::vector<std::string> lines) : scene_(scene), lines_(std::move(lines)) {
    assets = scene_.getMovie("battleUI");
    auto c = std::make_unique<engine::Entity>("talkContainer");
    // All positions below are relative to this offset: the box at x 120 stands at 210 in the
    // layer.
    c->add<engine::Sprite>().setXY(90, -38);
    container = c.get();
    // Held by the layer's entity from onAdded on.
    addChildLater_ = std::move(c);
}

TalkUI::~TalkUI() = default;

TalkUI::Line TalkUI::parseLine(const std::string& line) {
    std::vector<std::string> f = Utils::split(line, ',');
    // Missing fields become empty strings: "Go" gives an empty camp and speaker, and
    // "Go,-1,h003,x" drops the x. A comma inside the text would end it early.
    f.resize(std::max<std::size_t>(f.size(), 3));
    return {f[0], f[1], f[2]};
}

void TalkUI::onAdded() {
    if (addChildLater_) owner()->addChild(std::move(addChildLater_));
    if (lines_.empty()) {
        ShowKaishida();
        return;
    }
    // Must come before pushTextToSayArray, whose showLine uses the label and portraits created
    // here.
    ShowJuqing();
    pushTextToSayArray(lines_);
}

void TalkUI::onRemoved() {
    keyConnection_.disconnect();
    scope().cut();
}

void TalkUI::ShowJuqing() {
    dialogue_ = true;
    scene_.pauseGame(true);
    engine::Entity& c = *container;
    duihuabg = &c.addChild("duihuabg").add<ScaleImage>(assets->getTexture("dialogBG"), engine::Rect{59, 48, 15, 4});
    duihuabg->setSize(kBoxW, kBoxH);
    duihuabg->setXY(120, kBottom - kBoxH);
    imgme = &portrait(c, "imgme", assets->getImage("me"), 80);
    grow(*imgme, 0.6, 0.3);
    // This picture is only a starting frame: the portrait stays hidden until setSpeaker has
    // replaced it.
    imgyou = &portrait(c, "imgyou", assets->getImage("h003"), 580);
    imgyou->visible = false;
    say = &c.addChild("say").add<Label>();
    say->set_size(32);
    say->set_textColor(0xFFFFFF);
    say->setScale(0.6);
    // The portrait starts at 80, so the text begins 30 units inside its right edge.
    placeText(50 + imgme->naturalWidth());
    // The battle's pointer-down moves the story on, as a key does.
    if (engine::Entity* battle = scene_.owner())
        if (auto* area = battle->get<engine::PointerArea>()) area->down.connect(scope(), [this] { advance(); });
    // Kept apart from the scope so that advance() can drop the keys alone; cutting the whole scope
    // would also stop later timers.
    if (engine::App* app = Main::app())
        keyConnection_ = app->keyboard().down.connect(
            scope(), [this](const std::string& k) { OnKeyBoardDown(k); });
}

void TalkUI::pushTextToSayArray(const std::vector<std::string>& lines) {
    textToSay = lines;
    if (textToSay.empty()) return;
    textToSayIter = 0;
    // Not animated, because ShowJuqing has already started the portrait growing.
    showLine(false);
    // Wall clock, owned by the dialogue: line i moves on by itself at 10 (i + 1) s
    // at the latest; keys only make it faster, and events after the end do nothing.
    if (engine::Timers* t = timers())
        for (std::size_t i = 0; i < textToSay.size(); ++i)
            t->after(scope(), kLineMs * static_cast<double>(i + 1), [this] { advance(); });
}

void TalkUI::OnKeyBoardDown(const std::string& key) {
    (void)key;
    advance();
}

// Swaps the picture inside the existing sprite and anchors it again, since portraits may differ in
// height. If the lookup throws, the previous picture is still in place, and the false result makes
// showLine hide it.
bool TalkUI::setSpeaker(const std::string& who) {
    try {
        imgyou->info = assets->getImage(who)->info;
        imgyou->setAnchor(0, imgyou->naturalHeight());
        return true;
    } catch (const engine::AssetError& e) {
        engine::logWarn("story: no speaker portrait \"" + who + "\" in battleUI (" + e.what() + "); the line shows without one");
        return false;
    }
}

// Centres the label in the box: it is drawn at scale 0.6, so half its height is 0.3 of the natural
// one. With a natural height of 40, y is 480.6 - 12 = 468.6.
void TalkUI::placeText(double x) { say->setXY(x, kBottom - kBoxH / 2 - say->naturalHeight() * 0.3); }

// Camp "-1" shows the named speaker and "1" the player. Another value falls back to the player on
// the first line; later it leaves the portraits as they were and only the text fades in.
void TalkUI::showLine(bool animate) {
    const Line line = parseLine(textToSay[static_cast<std::size_t>(textToSayIter)]);
    say->set_text(line.text);
    TextureImage* speaking = nullptr;
    if (line.camp == "-1") {
        imgme->visible = false;
        imgyou->visible = setSpeaker(line.who);
        speaking = imgyou;
        placeText(kSpeakerTextX);
    } else if (line.camp == "1" || !animate) {
        imgyou->visible = false;
        imgme->visible = true;
        speaking = imgme;
        placeText(50 + imgme->naturalWidth());
    }
    if (!animate) return;
    say->setAlpha(0);
    say->alpha.animateTo(1, 0.2);
    if (!speaking) return;
    speaking->setAlpha(0.6);
    speaking->alpha.animateTo(1, 0.2);
    grow(*imgme, 0.8, 0.3);
    grow(*imgyou, 0.8, 0.3);
}

void TalkUI::advance() {
    // Timers and pointer presses can still arrive after the last line, so they must find ended_
    // set and stop here.
    if (!dialogue_ || ended_) return;
    ++textToSayIter;
    if (textToSayIter < static_cast<int>(textToSay.size())) {
        showLine(true);
        return;
    }
    // Set before the teardown, so a nested call can't end the dialogue twice.
    ended_ = true;
    keyConnection_.disconnect();
    scene_.pauseGame(false);
    for (engine::Sprite* s : {static_cast<engine::Sprite*>(imgme), static_cast<engine::Sprite*>(imgyou),
                              static_cast<engine::Sprite*>(duihuabg), static_cast<engine::Sprite*>(say)}) {
        s->visible = false;
        s->owner()->dispose();
    }
    // The sprites' entities are disposed, so showLine and placeText must not run from here on.
    imgme = imgyou = nullptr;
    duihuabg = nullptr;
    say = nullptr;
    scene_.showUI();
    ShowKaishida();
}

void TalkUI::ShowKaishida() {
    scene_.pauseGame(true);
    engine::Entity& c = *container;
    kaishizhandouup = &static_cast<TextureImage&>(c.addChild("kaishizhandouup").add(assets->getImage("battleStart2")));
    kaishizhandoudown =
        &static_cast<TextureImage&>(c.addChild("kaishizhandoudown").add(assets->getImage("battleStart1")));
    TextureImage& up = *kaishizhandouup;
    TextureImage& down = *kaishizhandoudown;
    const double upW = up.naturalWidth(), upH = up.naturalHeight(), downW = down.naturalWidth();
    // Both plates start outside the 960-wide stage, the upper one to the left and the lower one to
    // the right.
    up.setXY(-upW - 100, 220 - upH / 2);
    down.setXY(1060, 219 + upH / 2);
    engine::Timers* t = timers();
    if (!t) return;
    // Handles rather than pointers, because a plate may be gone by the time a timer fires; get()
    // is then null.
    engine::Handle<engine::Entity> upE = up.owner()->handle(), downE = down.owner()->handle();
    // Wall clock throughout, owned by this layer: the banner ignores the world's pause.
    t->after(scope(), 1, [this] { scene_.activateLimitScript(); });
    // The slide takes 0.2 s, so the plates stand centred from about 600 ms until 1200 ms. An upper
    // plate 400 wide moves from -500 to 280.
    t->after(scope(), 400, [upE, downE, upW, downW] {
        if (engine::Entity* e = upE.get()) e->sprite()->x.animateTo(480 - upW / 2, 0.2);
        if (engine::Entity* e = downE.get()) e->sprite()->x.animateTo(480 - downW / 2, 0.2);
        SoundManager::playSound("sounds/battlestart");
    });
    t->after(scope(), 1200, [this, upE, downE, upW] {
        if (engine::Entity* e = upE.get()) e->sprite()->x.animateTo(-upW - 100, 0.15, engine::ease::cubeIn);
        if (engine::Entity* e = downE.get()) e->sprite()->x.animateTo(1060, 0.15, engine::ease::sineIn);
        // The world starts while the plates are still sliding out.
        scene_.pauseGame(false);
    });
    t->after(scope(), 2200, [this, upE, downE] {
        if (engine::Entity* e = upE.get()) e->dispose();
        if (engine::Entity* e = downE.get()) e->dispose();
        // Cleared together with the plates, so that neither member points to a disposed sprite.
        kaishizhandouup = kaishizhandoudown = nullptr;
        scene_.kaishidaAnimFinished = true;
    });
}
