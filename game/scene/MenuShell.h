#pragma once

// The base of every menu screen with a top bar.
//
//   class RankSceneTV : public MenuShell {
//   public:
//       explicit RankSceneTV(GameContext& ctx) : MenuShell(ctx) {}
//       void onAdded() override {
//           buildBackdrop();                        // "menuBg", shadow mask, "hint"
//           CoinPanel& bar = addCoinPanel();        // the top bar on its own entity
//           ... the screen's own pieces ...
//           kbg1 = topGroup();                      // shop, ranking, home; focus home
//           kbg2 = group();                         // every group through group()
//           kbg2->add(...); kbg2->active(); ctx_.keyboardControl(kbg2);
//           kbg1->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
//               if (d == PrecedenceDirection::Down) handOver(kbg1, kbg2);
//           });
//       }
//   };
//
// The map draws its own content in place of "menuBg": addChild its content
// first, then buildBackdrop(false). The home screen shows the settings
// button in the home button's place: bar.setupBtn->setVisible(true) and
// bar.backBtn->setVisible(false) before topGroup(). Groups made by group()
// and topGroup() are deactivated when the screen is removed; onRemoved is
// the shell's, so a screen cuts its own connections and timers through scope().

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Entity;
}  // namespace engine
class CoinPanel;
class GameContext;
class KeyboardButton;
class KeyboardButtonGroup;
class SheetSprite;
class TextureImage;

class MenuShell : public engine::Component {
public:
    explicit MenuShell(GameContext& ctx);
    ~MenuShell() override;

    // Deactivates every group of the screen: none listens to the keys after it.
    void onRemoved() final;

    // The screen's top bar (null until addCoinPanel).
    CoinPanel* coinPanel = nullptr;

    // A picture of the sheet on its own child entity at (x, y), centred by default.
    static TextureImage& picture(engine::Entity& parent, const SheetSprite& sheet, const std::string& key, double x,
                                 double y, bool centre = true);
    // A button of the pictures key + "1" (normal) and key + "2" (focused) on
    // its own child entity, centred at (x, y), growing when focused.
    static KeyboardButton& pictureButton(engine::Entity& parent, const SheetSprite& sheet, const std::string& name,
                                         const std::string& key, double x, double y);

protected:
    // Bottom to top: "menuBg" (unless the screen drew its own), the 1280x720
    // shadow mask at alpha 0.6 and the "hint" strip.
    void buildBackdrop(bool menuBg = true);
    // The top bar on its own entity under the screen.
    CoinPanel& addCoinPanel();
    // A new focus group of this screen, inactive.
    std::shared_ptr<KeyboardButtonGroup> group();
    // The top group: the bar's visible buttons, focus on the settings or home
    // button (whichever shows), inactive.
    std::shared_ptr<KeyboardButtonGroup> topGroup();
    // Deactivates from, activates to and records it as the focus holder.
    void handOver(const std::shared_ptr<KeyboardButtonGroup>& from, const std::shared_ptr<KeyboardButtonGroup>& to);

    GameContext& ctx_;

private:
    std::vector<std::shared_ptr<KeyboardButtonGroup>> groups_;
};
