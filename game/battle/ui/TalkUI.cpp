#include "game/battle/ui/TalkUI.h"

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "game/display/Label.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/GameScene.h"

TalkUI::TalkUI(GameScene& scene, std::vector<std::string> lines) : textToSay(std::move(lines)), scene_(scene) {}

void TalkUI::onAdded() {
    if (textToSay.empty()) {
        playKaishidaAnim();
        return;
    }
    auto& say = owner()->addChild("say").add<Label>();
    say.set_size(22);
    say.set_textColor(0xFFFFFF);
    say.setXY(140, 440);
    say_ = &say;
    engine::App::instance().keyboard().down.connect(scope(), [this](const std::string&) { advance(); });
    showLine();
}

void TalkUI::onRemoved() { scope().cut(); }

void TalkUI::showLine() {
    // Text, camp and speaker; only the text is shown here.
    const std::string& line = textToSay[static_cast<std::size_t>(textToSayIter)];
    say_->set_text(line.substr(0, line.find(',')));
    const unsigned serial = ++lineSerial_;
    // Wall clock: a line moves on by itself after 10 s.
    engine::App::instance().timers().after(scope(), 10000, [this, serial] {
        if (serial == lineSerial_) advance();
    });
}

void TalkUI::advance() {
    if (!say_ || textToSayIter >= static_cast<int>(textToSay.size())) return;
    ++textToSayIter;
    if (textToSayIter < static_cast<int>(textToSay.size())) {
        showLine();
        return;
    }
    ++lineSerial_;
    say_->owner()->dispose();
    say_ = nullptr;
    scene_.showUI();
    playKaishidaAnim();
}

void TalkUI::playKaishidaAnim() {
    std::unique_ptr<SheetSprite> sheet = scene_.getMovie("battleUI");
    std::unique_ptr<TextureImage> picture = sheet->getImage("battleStart1");
    picture->setXY(480 - picture->naturalWidth() / 2, 270 - picture->naturalHeight() / 2);
    banner_ = &owner()->addChild("banner");
    banner_->add(std::move(picture));
    engine::Timers& timers = engine::App::instance().timers();
    // Wall clock throughout: the banner ignores the world's pause.
    timers.after(scope(), 1, [this] { scene_.activateLimitScript(); });
    timers.after(scope(), 1200, [this] {
        if (banner_) banner_->sprite()->alpha.animateTo(0, 0.3);
        scene_.pauseGame(false);
    });
    timers.after(scope(), 2200, [this] {
        if (banner_) banner_->dispose();
        banner_ = nullptr;
        scene_.kaishidaAnimFinished = true;
    });
}
