/*
 * Runs an item screen through three keyboard groups: kbg1 for the top bar, kbg2 for the info
 * panel's buttons and kbg3 for the item row. Focusing an item calls browse, which fills the panel;
 * Enter on a panel button calls upgradeItem or selectItem, which change the save through the
 * config's callbacks and then redraw panel and marks. The config's maps and callbacks are what
 * make the screen one for soldiers, skills or weapons.
 */
#include "game/scene/loadout/LoadoutScene.h"

#include <set>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/Prompt.h"
#include "game/scene/loadout/CarriedPanel.h"
#include "game/scene/loadout/ItemButton.h"
#include "game/scene/loadout/ItemInfoPanel.h"
#include "game/vo/UnlockVo.h"

namespace {

// Each id without an unlock row is told once a run.
void logMissingUnlock(const std::string& id) {
    // Static, so the set outlives the screen and reopening it doesn't repeat the warning.
    static std::set<std::string> told;
    if (told.insert(id).second)
        engine::logWarn("cfg/unlock.xml has no row for \"" + id + "\": it has no unlock condition");
}

}  // namespace

LoadoutScene::LoadoutScene(GameContext& ctx, Config config) : MenuShell(ctx), config_(std::move(config)) {
    // Checked once here, because later methods dereference saveData without asking.
    if (!ctx.saveData) throw std::logic_error("a loadout screen needs the save");
}

LoadoutScene::~LoadoutScene() = default;

int LoadoutScene::flagOf(const std::string& id) const {
    const auto it = config_.flags->find(id);
    return it == config_.flags->end() ? -1 : it->second;
}

int LoadoutScene::levelOf(const std::string& id) const {
    const auto it = config_.levels->find(id);
    return it == config_.levels->end() ? 0 : it->second;
}

// A config without a slot callback marks nothing here.
bool LoadoutScene::marked(const std::string& id) const {
    return config_.slot && (config_.slot(1) == id || config_.slot(2) == id);
}

// The order is binding: the panel must exist before its buttons join kbg2, and everything must be
// wired before focusFirst, since focusing an item may call browse, which uses both panel and kbg2.
// kbg1 and kbg2 are switched off so that focusFirst can choose the one group that starts active.
void LoadoutScene::onAdded() {
    engine::Entity& screen = *owner();
    buildBackdrop();
    addCoinPanel();
    infoPanel = &addInfoPanel(screen);
    kbg1 = topGroup();
    kbg2 = group();
    kbg3 = group();
    buildRow(screen);
    connectHandOver();
    kbg1->setPrecedenceButton(*coinPanel->backBtn);
    kbg1->setFocus(*coinPanel->backBtn);
    kbg1->deActive();
    connectPanel();
    kbg2->deActive();
    focusFirst();
    afterBuild();
}

// Makes a button for each item that can be shown and brings its flag up to date first, since the
// button's look is fixed by the flag it is built with.
void LoadoutScene::buildRow(engine::Entity& screen) {
    SaveData& save = *ctx_.saveData;
    const std::vector<std::string>& ids = *config_.ids;
    std::vector<std::string> stored;  // newly forgeable, saved together
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        const int level = levelOf(id);
        if (!buildable(id, level)) {
            engine::logError("loadout: \"" + id + "\" has no row to show at level " + std::to_string(level) +
                             "; it is left out of the row");
            continue;
        }
        int flag = flagOf(id);
        if (flag != 1) {
            const std::shared_ptr<UnlockVo> unlock = ctx_.getUnlockData(id);
            // Only a warning: a missing row counts as no condition, so the item becomes eligible.
            if (!unlock) logMissingUnlock(id);
            const LoadoutRules::Visit visit = LoadoutRules::flagAfterVisit(
                config_.unlocks, flag,
                LoadoutRules::eligible(unlock.get(), save.get_curMap(), save.get_heroLevel()));
            // The id is only noted here; the map is updated at once so that later flagOf calls
            // agree with the button.
            if (visit.store) stored.push_back(id);
            (*config_.flags)[id] = visit.flag;
            flag = visit.flag;
        }
        auto& holder = screen.addChild("item" + std::to_string(i + 1));
        ItemButton& b = static_cast<ItemButton&>(holder.add(makeButton(static_cast<int>(i), id, flag)));
        placeButton(b, static_cast<int>(i));
        b.updateSelect(marked(id));
        // Buttons that can't be used stay out of the group, so keys don't reach them, but they are
        // still in btnArray and can be marked.
        if (LoadoutRules::usable(config_.unlocks, flag)) kbg3->add(*b.btn);
        // The place in btnArray, which can differ from i when items were left out: if the second
        // id is skipped, the third button has _index 2 but at 1. browse expects this one.
        const std::size_t at = btnArray.size();
        b.btn->get_keyIn().connect(scope(), [this, at] { browse(at); });
        btnArray.push_back(&b);
    }
    // One save call covers the whole row, and none is made when nothing became forgeable.
    if (!stored.empty()) save.set_equipmentUnlocked(stored, 0);
}

// The groups lie top bar, panel, row from top to bottom. Each handler passes control one step up
// or down, and the outer two jump over the panel while it has no buttons.
void LoadoutScene::connectHandOver() {
    kbg3->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (handOverBlocked() || d != PrecedenceDirection::Up) return;
        handOver(kbg3, panelEmpty() ? kbg1 : kbg2);
    });
    kbg2->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (handOverBlocked()) return;
        handOver(kbg2, d == PrecedenceDirection::Up ? kbg1 : kbg3);
    });
    kbg1->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (handOverBlocked() || d != PrecedenceDirection::Down) return;
        // An empty row shows nothing to act on: the top bar keeps the focus.
        if (infoPanel->_index < 0) return;
        handOver(kbg1, panelEmpty() ? kbg3 : kbg2);
    });
}

// Both buttons are dereferenced, so the panel must have built them by now. The select button is
// the default focus because it stays in the group when the upgrade button is removed.
void LoadoutScene::connectPanel() {
    kbg2->add(*infoPanel->upgradeBtn);
    kbg2->add(*infoPanel->selectBtn);
    kbg2->setPrecedenceButton(*infoPanel->selectBtn);
    kbg2->setFocus(*infoPanel->selectBtn);
    infoPanel->upgradeBtn->get_keyEnter().connect(scope(), [this] { upgradeItem(); });
    infoPanel->selectBtn->get_keyEnter().connect(scope(), [this] { selectItem(); });
    infoPanel->upgradeEndSig0.connect(scope(), [this] { checkButtonNum(); });
    infoPanel->sig2.connect(scope(), [this](const std::string& id, bool b) { updateItemBtn(id, b); });
}

void LoadoutScene::focusFirst() {
    std::vector<bool> usable;
    // Built in btnArray's order, so the index found can be used on btnArray directly. Flags are
    // read from the map, which buildRow has just updated.
    for (ItemButton* b : btnArray) usable.push_back(LoadoutRules::usable(config_.unlocks, flagOf(b->id)));
    const std::optional<std::size_t> first = LoadoutRules::firstFocus(preferredFocus(), usable);
    if (!first) {
        // Nothing in the row to use: the top bar takes the focus.
        engine::logWarn("loadout: no usable item in the row; the focus goes to the top bar");
        // The back button already has this group's focus from onAdded. No item was browsed, so the
        // panel's _index remains -1 and the hand-over downwards stays closed.
        kbg1->active();
        ctx_.keyboardControl(kbg1);
        return;
    }
    kbg3->setFocus(*btnArray[*first]->btn);
    kbg3->active();
    ctx_.keyboardControl(kbg3);
}

// Takes a position in btnArray. changeInfo must come first, because checkButtonNum reads the
// canUpgrade it sets.
void LoadoutScene::browse(std::size_t i) {
    ItemButton& b = *btnArray[i];
    infoPanel->changeInfo(b._index, b.id);
    checkButtonNum();
    for (ItemButton* other : btnArray) other->bSelected(false);
    b.bSelected(true);
}

// Keeps kbg2 in step with the panel: at the level cap the upgrade button is hidden, and left in
// the group it could still take the focus. This runs on each browse, so add must accept a button
// the group already holds.
void LoadoutScene::checkButtonNum() {
    if (infoPanel->canUpgrade) {
        kbg2->add(*infoPanel->upgradeBtn);
    } else {
        kbg2->remove(*infoPanel->upgradeBtn);
    }
    kbg2->setFocus(*infoPanel->selectBtn);
}

void LoadoutScene::updateItemBtn(const std::string& id, bool b) {
    // Pressing an empty slot's button reports "-1", which belongs to no item.
    if (id == "-1") return;
    for (ItemButton* btn : btnArray)
        if (btn->id == id) btn->updateSelect(b);
}

void LoadoutScene::toast(const std::string& tipId, const std::string& value) {
    Prompt::popup(ctx_.getPublicTipById(tipId, value), ctx_.chinese1, true);
}

void LoadoutScene::shortage(int jadePrice) {
    GameContext* ctx = &ctx_;
    // The callback captures the context and not this, so it doesn't depend on the screen still
    // being there when the player answers.
    Prompt::popupPanel(ctx_.getPublicTipById(jadePrice == 0 ? "007" : "006"),
                       [ctx] { ctx->enterShopScene(true); });
}

// Call it after paying, as the balance is read from the save here. Balance and currency both turn
// on whether the jade price is 0 and must keep doing so, or the report would pair one currency
// with the other's balance.
void LoadoutScene::report(const std::string& item, const std::string& type, const std::string& reason,
                          int coinPrice, int jadePrice) {
    engine::Analytics* analytics = ctx_.analytics();
    if (!analytics) return;
    const LoadoutRules::Payment pay = LoadoutRules::payment(coinPrice, jadePrice);
    const SaveData& save = *ctx_.saveData;
    const double balance = jadePrice == 0 ? save.coin.get() : save.goldIngot.get();
    analytics->itemBought(item, type, 1, pay.price, pay.currency, config_.place);
    analytics->currencySpent(reason, pay.currency, pay.price, balance);
}

// Tests run from cheap to final: owned and below the cap, then the requirement, then the payment.
// A refusal leaves before anything is refreshed or reported.
void LoadoutScene::upgradeItem() {
    const std::string id = infoPanel->_id;
    if (flagOf(id) != 1 || LoadoutRules::atCap(levelOf(id))) return;
    // A copy, because onUpgraded refreshes the panel and replaces its values, while the report
    // still needs the price that was paid.
    const ItemInfoPanel::Shown shown = infoPanel->shown();
    const SaveData& save = *ctx_.saveData;
    const int have = config_.need == LoadoutRules::Need::Gate ? save.get_curMap() : save.get_heroLevel();
    const LoadoutRules::Requirement need = LoadoutRules::requirement(config_.need, shown.need, have);
    if (!need.met) {
        toast(need.tip, need.value);
        return;
    }
    const int coins = LoadoutRules::charge(shown.costCoin);
    const int jade = LoadoutRules::charge(shown.costGold);
    // False is treated as too little money and leads to the shop prompt.
    if (!config_.upgrade(id, coins, jade)) {
        shortage(jade);
        return;
    }
    onUpgraded();
    // The level is looked up again, so the report names the one held after the upgrade.
    report(LoadoutRules::itemName(config_.upgradeItem, id, levelOf(id)), "升级", config_.upgradeReason, coins,
           jade);
}

void LoadoutScene::onUpgraded() {
    // Refreshed at once: a second Enter pays the new level's price.
    infoPanel->playUpgradeEffect();
    infoPanel->refresh();
}

// Carries or withdraws the shown item. With slots "3" and "-1", choosing "7" gives Carry2: slot 2
// becomes "7", the button switches to the withdraw word and the item gets its mark. Needs both
// slot callbacks in the config.
void LoadoutScene::selectItem() {
    const std::string id = infoPanel->_id;
    using C = LoadoutRules::Carry;
    const C outcome = LoadoutRules::carry(flagOf(id), config_.slot(1), config_.slot(2), id);
    switch (outcome) {
        case C::Nothing:
            return;
        case C::BothFull:
            toast(config_.fullTip);
            return;
        case C::Withdraw1:
        case C::Withdraw2:
            config_.setSlot(outcome == C::Withdraw1 ? 1 : 2, "-1");
            break;
        case C::Carry1:
        case C::Carry2:
            config_.setSlot(outcome == C::Carry1 ? 1 : 2, id);
            break;
    }
    const bool carried = outcome == C::Carry1 || outcome == C::Carry2;
    // The icons are drawn from the slots, so this must follow setSlot.
    if (infoPanel->iconPanel) infoPanel->iconPanel->updateIcons();
    infoPanel->setSelectWord(carried);
    // Goes through the panel's signal, so this button and the slot buttons update the row's marks
    // by the same path.
    infoPanel->sig2.emit(id, carried);
}
