#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimValue.h"
#include "engine/core/Signal.h"
#include "engine/core/Sprite.h"
#include "engine/core/Timers.h"

namespace engine {
class Entity;
class TextSprite;
}  // namespace engine
class CDButton;
class GameObject;
class GameScene;
class ItemSymbol;
class Label;
class MyPatternSprite;
class PauseUI;
class SheetSprite;
class SkillVo;
class SmallButton;
class TextureImage;

// The battle's head-up display and the only place where the remote drives
// the hero: bars, portrait, stars, countdown, task, the general's panel, the
// soldier and skill buttons, the minimap, the ultimate with its rage meter
// and the combo counter. Opens and closes the pause window and carries the
// tutorial steps that wait for a key. Laid out in 1280x720 units; the scene
// hangs it at scale 0.75 beside the world, so the world's pause and slow
// motion never slow it.
class BattleUI : public engine::Sprite {
public:
    // Stage rectangles the tutorial's masks frame.
    static constexpr double kUltimateCentreX = 856, kUltimateCentreY = 450;

    explicit BattleUI(GameScene& scene);
    ~BattleUI() override;

    void onAdded() override;
    void onStart() override;
    void onUpdate(double dt) override;
    void onRemoved() override;

    // --- what the battle scene calls ---
    void showTaskDesc(const std::string& text);
    // 0 changes nothing (a gate without a limit keeps "∞").
    void setLimitTime(double seconds);
    double getLimitTime() const { return limitTime; }
    void stopLimitTimeCountDown() { _limitTimeSwitch = false; }
    void continueLimitTimeCountDown() { _limitTimeSwitch = true; }
    void showBossInfo(GameObject& boss);
    void refreshQiWhenGetHurtOneTime();
    void refreshComboTimerAndAddCombo();
    void makeFullQi();
    void closePauseUI();
    // A reinforcement slot's button starts its countdown (HUD time).
    void restartSoldierCd(int slot, double seconds);

    // --- keys (also the on-screen buttons' presses) ---
    void OnKeyBoardDown(const std::string& key);
    void OnKeyBoardUp(const std::string& key);
    void OnPauseWnd();
    void OnPauseGame();
    // A pointer press on the pause button.
    void OnPauseButton();
    void OnSkill1Down();
    void OnSkill2Down();
    void OnSkill3Down();

    // Minutes and seconds, two digits each (180 gives "03:00").
    static std::string timeFormat(double seconds);
    // Rage a combo's n-th hit adds, with the base, growth and step of the
    // settings; in double and clamped to [0, cap] before any truncation.
    static int comboRageIncrement(int n, double base, double growth, double step, double cap = 100);
    // Whether a key acts while a tutorial step waits for one.
    static bool keyActsWhileWaiting(const std::string& step, const std::string& key);

    GameScene& scene() const { return scene_; }
    // The pause window, while open.
    PauseUI* pauseUI() const;
    // The rage reset of the last ultimate has not fired yet.
    bool rageResetPending() const;
    const std::string& countdownText() const;
    // Dots shown now (spare ones of the pool are hidden).
    int minimapDots() const { return shownDots_; }
    engine::Entity* bossPanel() const { return bossPanel_; }
    MyPatternSprite* hpBar() const { return hpBar_; }
    MyPatternSprite* mpBar() const { return mpBar_; }

    engine::AnimValue qi;
    int qimax = 100;
    int comboNum = 0;
    double comboTime = 0;
    double comboCountTimeLimit = 1.5;
    double comboRageBase = 1, comboRageGrowth = 1, comboRageStep = 1, hurtRage = 1;
    double limitTime = 0;
    bool _limitTimeSwitch = true;
    bool bPause = false;
    bool bWaitKeyDown = false;

    CDButton* skill1Btn = nullptr;
    CDButton* skill2Btn = nullptr;
    CDButton* skill3Btn = nullptr;
    CDButton* soldier1Btn = nullptr;
    CDButton* soldier2Btn = nullptr;
    SmallButton* leftBtn = nullptr;
    SmallButton* rightBtn = nullptr;
    SmallButton* pauseBtn = nullptr;
    std::unique_ptr<SheetSprite> assets;

private:
    void build(engine::Entity& root);
    void buildHeroPanel(engine::Entity& root);
    void buildBossPanel(engine::Entity& root);
    void buildButtons(engine::Entity& root);
    void connectPointer();
    CDButton& skillButton(engine::Entity& root, const std::string& name, const std::string& skin,
                          const std::shared_ptr<SkillVo>& vo, double size, double cx, double cy, double scale);
    void refreshBars();
    void refreshSkillEnable();
    void onRageChanged();
    void updateMinimap();
    void castSkill(const std::shared_ptr<SkillVo>& vo, CDButton& button);
    void moveHero(int d);
    // The GAOJI hint waits for a direction: the hero moves and the battle goes on.
    void passDirectionHint();

    GameScene& scene_;
    engine::Entity* pauseEntity_ = nullptr;
    engine::Entity* bossPanel_ = nullptr;
    engine::Entity* comboEntity_ = nullptr;
    engine::Entity* readyMark_ = nullptr;
    engine::Entity* minimap_ = nullptr;
    MyPatternSprite* hpBar_ = nullptr;
    MyPatternSprite* mpBar_ = nullptr;
    MyPatternSprite* bossBar_ = nullptr;
    TextureImage* bossIcon_ = nullptr;
    engine::TextSprite* bossName_ = nullptr;
    engine::TextSprite* bossHp_ = nullptr;
    engine::TextSprite* time_ = nullptr;
    engine::TextSprite* task_ = nullptr;
    engine::TextSprite* combo_ = nullptr;
    std::string timeText_ = "∞";
    std::vector<TextureImage*> dots_;
    std::shared_ptr<ItemSymbol> dotPictures_[4];
    int shownDots_ = 0;
    engine::TimerId rageReset_ = 0;
    bool heroWatched_ = false;
    std::unique_ptr<engine::Entity> pending_;  // the element tree until onAdded
};
