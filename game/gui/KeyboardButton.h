#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/render/ImageSprite.h"

namespace engine {
class BitmapFont;
class Entity;
class TextSprite;
}  // namespace engine
class ItemSymbol;
class TextureImage;

// A button the remote can focus and press: a picture with an optional
// caption, normal / focused / disabled pictures and the signals keyIn,
// keyOut and keyEnter. Focus groups move the focus; the button only shows it.
class KeyboardButton : public engine::Component {
public:
    using Image = std::unique_ptr<engine::ImageSprite>;
    using Font = std::shared_ptr<engine::BitmapFont>;

    explicit KeyboardButton(Image normal, std::string text = "", Image select = nullptr, Image press = nullptr,
                            Image disabled = nullptr, Font font = nullptr);
    ~KeyboardButton() override;

    // One button per entity, whatever its kind.
    std::type_index slot() const override { return typeid(KeyboardButton); }
    void onAdded() override;
    void onRemoved() override;

    // Moves the picture (its centre) and, with nav, the navigation point.
    KeyboardButton& setXY(double x, double y, bool nav = true);
    KeyboardButton& setButtonXY(double x, double y);
    void setVisible(bool b);
    KeyboardButton& setText(const std::string& t = "");
    void setEnabled(bool b);
    bool isEnabled() const { return enabled; }
    KeyboardButton& centerAnchor();
    TextureImage* getSprite() const { return sprite; }
    engine::TextSprite* getLabel() const { return labelSprite; }

    // Focus in / out and press; all ignored while disabled.
    void onSelected();
    void onNotSelected();
    void bOnSelected() { onSelected(); }
    void bOnNotSelected() { onNotSelected(); }
    void onEnter();
    // Whether the pointer reaches the button (it does from the start).
    void setPointerEnabled(bool b);

    // Made on the first request.
    engine::Signal<>& get_keyIn();
    engine::Signal<>& get_keyOut();
    engine::Signal<>& get_keyEnter();
    // Whether a signal was ever requested (asking does not make one).
    bool hasKeyIn() const { return keyIn != nullptr; }
    bool hasKeyOut() const { return keyOut != nullptr; }
    bool hasKeyEnter() const { return keyEnter != nullptr; }

    // The picture, a frame sprite showing the current state's record.
    TextureImage* sprite = nullptr;
    engine::TextSprite* labelSprite = nullptr;
    std::shared_ptr<ItemSymbol> mNormalState, mSelectState, mPressState, mDisabledState;
    Font mFont;
    std::string text;
    double width = 0, height = 0;
    bool enabled = true;
    double buttonX = 0, buttonY = 0;

protected:
    void placeLabel();

private:
    std::unique_ptr<engine::Signal<>> keyIn, keyOut, keyEnter;
    // Held until the button joins an entity, then owned by its child entities.
    std::unique_ptr<engine::Entity> pictureEntity_;
    engine::Entity* picture_ = nullptr;
};
