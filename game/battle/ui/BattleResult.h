#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Sprite.h"

namespace engine {
class Entity;
class TextSprite;
}  // namespace engine
class ExpBar;
class GameContext;
class GameScene;
class KeyboardButton;
class MyPatternSprite;
class SheetSprite;

// The dialog that ends a battle. A win records the gate's progress and
// rewards when it is shown, fills the experience bar with its level-ups
// (each saved as the bar passes it), shows the stars of the difficulty and
// leads home. A loss shows three tips and offers a revive (kill gates only,
// up to the revive limit) or the way home.
class BattleResult : public engine::Sprite {
public:
    static constexpr int kDefaultReviveLimit = 5;

    BattleResult(GameScene& scene, bool won, int gateIDBeforeWin);
    ~BattleResult() override;

    void onAdded() override;
    void onUpdate(double dt) override;
    void onRemoved() override;

    // One step of the experience bar; answers canGetExit.
    bool getFastExpExit();
    void OnKeyBoardDown(const std::string& key);
    void UpdateCoinGoldExpToSaveData(bool firstClear);
    void UpdateHeroLevelToSaveData();
    bool NotifySceneToCostCurrency();
    bool CanFuhuo() const;
    bool CheckIfCurrencyIsEnough(int coins, int jade) const;
    void fuhuoCostGoldAndYubi(int coins, int jade);  // "fuhuo", "yubi": pays a revive in coins and jade
    void disposeAllKeySignalInBattleResult();

    // Coins the revive after `used` revives costs: the first two take their
    // entry of the price list (a missing entry costs the last listed one,
    // no list nothing), later ones are free.
    static int reviveCost(const std::vector<std::string>& prices, int used);
    // The stars the dialog shows: on a win those of the difficulty played
    // (the first always), none on a loss.
    static int stars(bool won, int nandu) { return won ? std::clamp(nandu, 1, 3) : 0; }
    // How many revives a battle allows: setting 002, or 5 without one.
    static int reviveLimit(const GameContext& ctx);
    // The revive is offered: kill gates only, while revives are left.
    static bool offersRevive(const std::string& taskType, int used, int limit) {
        return taskType == "kill" && used < limit;
    }

    const ExpBar* expBar() const { return bar_.get(); }
    bool won() const { return _ifWin; }
    bool reviveShown() const { return fuhuoBtn != nullptr && reviveVisible_; }
    bool costLineShown() const { return costLine_ != nullptr; }
    bool badgeShown(const std::string& key) const;

    int nandu = 1;  // "nandu": the difficulty played, 1 to 3
    double shakeT = 0;
    bool canGetExit = false;
    bool upgradeIconShowed = false;
    int selectedBtnIDForLose = 1;
    KeyboardButton* huichengBtn = nullptr;  // "huicheng": back to town (home)
    KeyboardButton* fuhuoBtn = nullptr;     // "fuhuo": revive
    KeyboardButton* xiuzhengBtn = nullptr;  // "xiuzheng", regroup: the loss dialog's way home
    engine::TextSprite* heroLvlTxt = nullptr;
    engine::TextSprite* expText = nullptr;
    MyPatternSprite* expBarSprite = nullptr;
    std::unique_ptr<SheetSprite> assets;

private:
    void buildWin();
    void buildLoss();
    void badge(const std::string& key, double x, double y);
    void refreshBar();
    void revive();
    void leaveHome();
    void leaveHomeAfterTheBar();
    std::vector<std::string> prices() const;

    GameScene& scene_;
    bool _ifWin;
    int _gateIDBeforeWin;
    std::unique_ptr<ExpBar> bar_;
    engine::Entity* panel_ = nullptr;
    engine::Entity* costLine_ = nullptr;
    std::vector<std::string> badges_;
    bool reviveVisible_ = false;
    bool framed_ = false;  // a frame has passed since the dialog was added
    engine::Connection keys_;
};
