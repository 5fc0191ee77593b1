#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/scene/MenuShell.h"
#include "game/scene/loadout/LoadoutRules.h"

class ItemButton;
class ItemInfoPanel;
class KeyboardButtonGroup;

// The base of the soldier, skill and weapon screens: a row of item buttons
// with the unlock rule, the info panel of the browsed item, the top bar, the
// three focus groups and their hand-over, the upgrade flow with its messages
// and reports, and carrying into two slots. Each screen configures it.
class LoadoutScene : public MenuShell {
public:
    struct Config {
        const std::vector<std::string>* ids = nullptr;
        LoadoutRules::Unlocks unlocks = LoadoutRules::Unlocks::InMemory;
        LoadoutRules::Need need = LoadoutRules::Need::HeroLevel;
        std::map<std::string, int>* levels = nullptr;
        std::map<std::string, int>* flags = nullptr;
        // The save's upgrade operation (id, coins, jade).
        std::function<bool(const std::string&, int, int)> upgrade;
        // The two slots and their setters (soldiers and skills only).
        std::function<std::string(int)> slot;
        std::function<void(int, const std::string&)> setSlot;
        std::string fullTip;  // both slots full
        // The usage reports of an upgrade.
        std::string upgradeItem, upgradeReason, place;
    };

    LoadoutScene(GameContext& ctx, Config config);
    ~LoadoutScene() override;

    // Builds the whole screen.
    void onAdded() override;

    // Rebuilds the panel group from the panel's flags after a show.
    virtual void checkButtonNum();
    // Enter on the panel's upgrade button.
    void upgradeItem();
    // Enter on the carry / withdraw button (soldiers and skills).
    void selectItem();
    // The "selected" mark of an item (a slot id "-1" names none).
    void updateItemBtn(const std::string& id, bool b);

    std::shared_ptr<KeyboardButtonGroup> kbg1, kbg2, kbg3;  // top, panel, items
    std::vector<ItemButton*> btnArray;
    ItemInfoPanel* infoPanel = nullptr;

protected:
    // The screen's pieces, in building order.
    virtual ItemInfoPanel& addInfoPanel(engine::Entity& screen) = 0;
    virtual std::unique_ptr<ItemButton> makeButton(int index, const std::string& id, int flag) = 0;
    // Start position, navigation point and entry of the button at position i.
    virtual void placeButton(ItemButton& button, int i) = 0;
    // Whether the item's value object can be built at its level.
    virtual bool buildable(const std::string& id, int level) const = 0;
    virtual bool marked(const std::string& id) const;
    virtual std::size_t preferredFocus() const { return 0; }
    // Connects the panel's buttons and signals and fills the panel group.
    virtual void connectPanel();
    // Run once the screen stands (the soldier tutorial).
    virtual void afterBuild() {}
    // Hand-overs do nothing while this holds (the tutorial).
    virtual bool handOverBlocked() const { return false; }
    // The panel offers no button: hand-overs pass it by.
    virtual bool panelEmpty() const { return false; }
    // A successful upgrade, before its reports.
    virtual void onUpgraded();

    void browse(std::size_t i);
    void toast(const std::string& tipId, const std::string& value = "");
    // The short-of-currency dialog; OK leads to the shop.
    void shortage(int jadePrice);
    // The two usage reports of a payment.
    void report(const std::string& item, const std::string& type, const std::string& reason, int coinPrice,
                int jadePrice);
    int flagOf(const std::string& id) const;
    int levelOf(const std::string& id) const;

    Config config_;

private:
    void buildRow(engine::Entity& screen);
    void connectHandOver();
    void focusFirst();
};
