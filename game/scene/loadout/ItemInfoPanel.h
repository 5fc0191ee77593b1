#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Signal.h"
#include "engine/core/Sprite.h"
#include "game/scene/loadout/CarriedPanel.h"
#include "game/scene/loadout/LoadoutRules.h"

class GameContext;
class SaveData;
class ScaleImage;
class ScaleKeyboardButton;
class SheetSprite;
class TextureImage;
namespace engine {
class BitmapFont;
class Entity;
class TextSprite;
}  // namespace engine

// The detail panel of the browsed item: its frame, its numbers at the saved
// level, the price of the next level (or the top-level mark), the action
// buttons and, for soldiers and skills, the upgrade effect and the panel of
// the two carried items. Each screen's panel fills in its own parts.
class ItemInfoPanel : public engine::Sprite {
public:
    // What the screens read of the shown item at its level.
    struct Shown {
        int level = 0;
        double costCoin = -1, costGold = -1;
        int need = -1;  // the requirement of the next level
    };

    // Soldier and skill panels give their carry and withdraw words.
    using Levels = std::map<std::string, int>;
    ItemInfoPanel(GameContext& ctx, double frameWidth, const Levels& levels, const Levels& flags,
                  std::string carryWord = "", std::string withdrawWord = "");
    ~ItemInfoPanel() override;

    void onAdded() override;

    // Shows the item at list position index; the same position again changes nothing.
    void changeInfo(int index, const std::string& id);
    // Builds the shown item's value object again at its saved level.
    void refresh();
    // Restarts the appearing animation.
    virtual void slideShow();
    // The upgrade effect, once; it hides at its first completion.
    void playUpgradeEffect();
    // The select button's text for the shown item (soldiers and skills).
    void setSelectWord(bool carried);
    // A slot button emptied a slot: the item's mark goes, and the shown item's word.
    void unSelect(const std::string& id);
    // The saved level and the flag of an item of this panel's list.
    int levelOf(const std::string& id) const;
    int flagOf(const std::string& id) const;

    const Shown& shown() const { return shown_; }

    int _index = -1;
    std::string _id;
    int highestLevel = LoadoutRules::kHighestLevel;
    bool canUpgrade = true;
    ScaleKeyboardButton* upgradeBtn = nullptr;
    ScaleKeyboardButton* selectBtn = nullptr;
    CarriedPanel* iconPanel = nullptr;
    SheetSprite* effect = nullptr;
    engine::Signal<> upgradeEndSig0;
    // (id, carried): an item entered or left a slot.
    engine::Signal<std::string, bool> sig2;

    engine::Entity* content = nullptr;
    ScaleImage* infoBg = nullptr;
    TextureImage* upgradeCostTxt = nullptr;
    TextureImage* coinIcon = nullptr;
    engine::TextSprite* value5 = nullptr;

protected:
    // The shown item's value object at the level, its numbers on the panel;
    // answers what the screens read.
    virtual Shown readItem(const std::string& id, int level) = 0;
    // Pictures of list position index (photo, name plate, name).
    virtual void showPictures(int index) = 0;
    // The buttons for the shown item's flag: by default upgrade while it
    // can, and the carry or withdraw word.
    virtual void setButtons();
    // The label picture of the price line below the top level.
    virtual std::string costLabel() const { return "upgradeCostTxt"; }
    // Builds the panel's own parts into the content layer and around it.
    virtual void build() = 0;

    // Helpers for the parts.
    engine::Entity& addImage(engine::Entity& parent, const std::string& name, double x, double y,
                             bool common = false);
    engine::TextSprite& addText(engine::Entity& parent, const std::string& name,
                                const std::shared_ptr<engine::BitmapFont>& font, double x, double y,
                                double scale = 1);
    ScaleKeyboardButton& addButton(engine::Entity& parent, const std::string& caption, double x, double y);
    // The price line at (x, y) in the content layer.
    void addPriceLine(double x, double y);
    // The upgrade effect of a sheet of the current pack, hidden, looping "e".
    void addEffect(const std::string& sheet, double fps, double alpha, double scale, double x, double y);
    void showPrice(double costCoin, double costGold);
    // The panel of the two carried items beside this one, sliding in.
    void addCarriedPanel(CarriedPanel::Slots slots, CarriedPanel::Art art, double startX, double endX);
    // A label in the label font with its value text dx to its right.
    engine::TextSprite& addStat(engine::Entity& parent, const std::string& label, double x, double y,
                                const std::shared_ptr<engine::BitmapFont>& valueFont, double dx = 65);
    void setPicture(TextureImage* image, const std::string& name, bool common = false);

    GameContext& ctx_;
    SaveData& save_;
    Shown shown_;
    double frameWidth_;
    const Levels& levels_;
    const Levels& flags_;
    std::string carryWord_, withdrawWord_;

private:
    bool effectShowing_ = false;
};
