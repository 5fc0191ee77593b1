#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Entity;
class TextSprite;
}  // namespace engine
class GameContext;
class KeyboardButton;
class MyPatternSprite;
class TextureImage;

// The strip across the top of a menu screen: portrait, hero level and
// experience, name, stars, the chosen hero's icon, stamina with its
// countdown, coins and jade, and the shop, ranking, settings and home
// buttons. Put it on an entity of its own under the screen; the buttons
// exist once it is added. It moves no focus: the screen groups the buttons.
class CoinPanel : public engine::Component {
public:
    static constexpr double kExpTrackWidth = 125;

    explicit CoinPanel(GameContext& ctx);

    // Builds the bar and connects its five watches (cut when it is removed).
    void onAdded() override;

    void updateName();
    void updateHero();

    // "mm:ss" of a stamina countdown; a late tick never shows a negative time.
    static std::string countdownText(double seconds);
    // The experience fill's width: exp / need of the track, held inside it.
    static double expFillWidth(double exp, double needExp);
    // The hero icon's frame for the save's hero and the current hero object.
    std::string heroIconKey() const;

    int heroLevel = 1;
    double _exp = 0;
    double _needExp = 0;

    KeyboardButton* shopBtn = nullptr;
    KeyboardButton* rankBtn = nullptr;
    KeyboardButton* setupBtn = nullptr;
    KeyboardButton* backBtn = nullptr;
    engine::TextSprite* headNameTxt = nullptr;
    double nameRoom = 0;  // the name plate's width for the text
    TextureImage* heroIcon = nullptr;
    engine::TextSprite* powerLabel = nullptr;
    engine::TextSprite* coinLabel = nullptr;
    engine::TextSprite* goldIngotLabel = nullptr;
    TextureImage* powerCounterBg = nullptr;
    TextureImage* powerIcon = nullptr;
    engine::TextSprite* timeNum = nullptr;
    engine::TextSprite* starLabel = nullptr;
    MyPatternSprite* expFill = nullptr;

private:
    KeyboardButton& addButton(const std::string& name, const std::string& picture, double x, double y);
    void showPower();

    GameContext& ctx_;
};
