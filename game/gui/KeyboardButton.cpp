/*
 * Shows a button as one sprite whose picture record is swapped, or which is scaled or faded, as
 * focus and the enabled state change. The constructor builds picture, pointer area and caption in
 * an entity of their own, which onAdded hands to the owner. Pointer events and focus groups come
 * in through the same onSelected, onNotSelected and onEnter, which pass them on as signals.
 */
#include "game/gui/KeyboardButton.h"

#include "engine/core/Entity.h"
#include "engine/core/PointerArea.h"
#include "engine/render/TextSprite.h"
#include "game/SoundManager.h"
#include "game/movie/TextureImage.h"

namespace {

// Wraps the picture in a frame sprite only to take its record; the sprite is freed on return while
// the shared record lives on. A null result means the button has no picture for that state.
std::shared_ptr<ItemSymbol> recordOf(KeyboardButton::Image image) {
    auto frame = TextureImage::CoverImage(std::move(image));
    return frame ? frame->info.ptr() : nullptr;
}

}  // namespace

KeyboardButton::KeyboardButton(Image normal, std::string text, Image select, Image press, Image disabled, Font font)
    : mFont(std::move(font)), text(std::move(text)) {
    auto picture = TextureImage::CoverImage(std::move(normal));
    // An empty frame stands in, so that the record can be read and sprite is made even without a
    // picture.
    if (!picture) picture = std::make_unique<TextureImage>(nullptr);
    mNormalState = picture->info;
    mSelectState = recordOf(std::move(select));
    mPressState = recordOf(std::move(press));
    mDisabledState = recordOf(std::move(disabled));
    if (mNormalState) {
        width = mNormalState->originalW;
        height = mNormalState->originalH;
    }

    pictureEntity_ = std::make_unique<engine::Entity>("buttonPicture");
    sprite = &pictureEntity_->add<TextureImage>(picture->info);
    sprite->centerAnchor();
    // The pointer on the picture: down presses, entering and leaving focus
    // the button in and out; a group's current button stays as it was.
    auto& area = pictureEntity_->add<engine::PointerArea>();
    area.down.connect(scope(), [this] { onEnter(); });
    area.over.connect(scope(), [this] { onSelected(); });
    area.out.connect(scope(), [this] { onNotSelected(); });
    if (mFont) {
        engine::Entity& caption = pictureEntity_->addChild("buttonCaption");
        // Uses this->text because the parameter of the same name has already been moved from.
        labelSprite = &caption.add<engine::TextSprite>(mFont, this->text);
        placeLabel();
    }
}

KeyboardButton::~KeyboardButton() = default;

void KeyboardButton::onAdded() {
    if (pictureEntity_) picture_ = &owner()->addChild(std::move(pictureEntity_));
}

void KeyboardButton::onRemoved() {
    // The owner's own disposal takes the picture with it.
    if (picture_ && owner() && !owner()->disposed() && !picture_->disposed()) picture_->dispose();
    // Later calls test these pointers, find null and leave the picture alone.
    picture_ = nullptr;
    pictureEntity_.reset();
    sprite = nullptr;
    labelSprite = nullptr;
    mNormalState.reset();
    mSelectState.reset();
    mPressState.reset();
    mDisabledState.reset();
}

void KeyboardButton::placeLabel() {
    if (!labelSprite) return;
    labelSprite->centerAnchor();
    // Measured from the picture's original size: 100 by 40 puts the caption's centre at (48, 21).
    labelSprite->setXY(width * 0.5 - 2, height * 0.5 + 1);
}

KeyboardButton& KeyboardButton::setXY(double x, double y, bool nav) {
    if (sprite) sprite->setXY(x, y);
    placeLabel();
    // Without nav the point by which groups sort and measure stays where it was.
    if (nav) setButtonXY(x, y);
    return *this;
}

KeyboardButton& KeyboardButton::setButtonXY(double x, double y) {
    buttonX = x;
    buttonY = y;
    return *this;
}

void KeyboardButton::setVisible(bool b) {
    if (sprite) sprite->visible = b;
    if (labelSprite) labelSprite->visible = b;
}

KeyboardButton& KeyboardButton::setText(const std::string& t) {
    text = t;
    if (labelSprite) {
        labelSprite->setText(t);
        placeLabel();
    }
    return *this;
}

void KeyboardButton::setEnabled(bool b) {
    // Keeps a repeated setEnabled(true) from taking the focused look off a button.
    if (b == enabled) return;
    enabled = b;
    if (!sprite) return;
    if (b) {
        sprite->info = mNormalState;
        // Undoes the 0.8 given to a button that was disabled without a picture for it.
        sprite->setAlpha(1);
    } else if (mDisabledState) {
        sprite->info = mDisabledState;
    } else {
        sprite->info = mNormalState;
        sprite->setAlpha(0.8);
    }
    // Ends a focus enlargement here, because onNotSelected is ignored while the button is disabled
    // and could not undo it.
    sprite->setScale(1);
}

KeyboardButton& KeyboardButton::centerAnchor() {
    if (sprite) sprite->centerAnchor();
    return *this;
}

void KeyboardButton::onSelected() {
    if (!enabled) return;
    if (sprite) {
        // Focus shows either as a picture or as a scale, not both. onNotSelected tests the same
        // condition, so that it undoes the one that was applied.
        if (mSelectState)
            sprite->info = mSelectState;
        else
            sprite->setScale(1.2);
    }
    if (keyIn) keyIn->emit();
}

void KeyboardButton::onNotSelected() {
    if (!enabled) return;
    if (sprite) {
        if (mSelectState)
            sprite->info = mNormalState;
        else
            sprite->setScale(1);
    }
    if (keyOut) keyOut->emit();
}

void KeyboardButton::onEnter() {
    // If keyEnter was never requested, the press also makes no sound.
    if (!enabled || !keyEnter) return;
    // A listener may close the button's dialog: the button is only freed
    // after this event, and nothing of it is touched after the emission.
    keyEnter->emit();
    SoundManager::playSound("buttonclick");
}

void KeyboardButton::setPointerEnabled(bool b) {
    // The area is reachable before and after onAdded: the entity is either still held or already
    // handed over.
    engine::Entity* picture = pictureEntity_ ? pictureEntity_.get() : picture_;
    if (auto* area = picture ? picture->get<engine::PointerArea>() : nullptr) area->enabled = b;
}

engine::Signal<>& KeyboardButton::get_keyIn() {
    // Later calls return the same signal, and hasKeyIn is true from here on, even with no listener
    // connected.
    if (!keyIn) keyIn = std::make_unique<engine::Signal<>>();
    return *keyIn;
}

engine::Signal<>& KeyboardButton::get_keyOut() {
    if (!keyOut) keyOut = std::make_unique<engine::Signal<>>();
    return *keyOut;
}

engine::Signal<>& KeyboardButton::get_keyEnter() {
    if (!keyEnter) keyEnter = std::make_unique<engine::Signal<>>();
    return *keyEnter;
}
