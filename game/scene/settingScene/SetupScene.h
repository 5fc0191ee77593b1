#pragma once

#include <memory>
#include <string>

#include "game/scene/MenuShell.h"

namespace engine {
class Script;
class TextSprite;
}  // namespace engine
class KeyboardButton;
class KeyboardButtonGroup;
class SheetSprite;
class TextureImage;
class TutorialStepsController;

// The settings screen: a dice draws a new name and portrait (kept by OK,
// dropped by Cancel), a switch turns the sound on and off, and two contact
// texts. In the tutorial's naming step it leads the new player through the
// dice and OK with three presses of Enter.
class SetupScene : public MenuShell {
public:
    explicit SetupScene(GameContext& ctx);
    ~SetupScene() override;

    void onAdded() override;
    // The naming tutorial's key handler: Enter runs the next sub-step.
    void OnKeyBoardDown(const std::string& key);
    // One sub-step of the naming tutorial (Enter or a press on its mask).
    void tutStep();

    void onDice();
    void onSound();
    void onOk();
    void onCancel();

    int lastId = -1;
    int firstId = -1;
    int userIconId = -1;
    int numLastName = 0;
    int numFirstName = 0;
    bool soundOpen = true;
    int tutSetupStep = 0;

    KeyboardButton* diceBtnPool = nullptr;
    KeyboardButton* tutConfirmBtnPool = nullptr;
    KeyboardButton* cancelBtn = nullptr;
    KeyboardButton* soundBtn = nullptr;
    SheetSprite* focusEffect = nullptr;
    engine::Script* script = nullptr;
    engine::TextSprite* nameText = nullptr;
    double nameRoom = 0;  // the name plate's width for the text
    TextureImage* portrait = nullptr;
    TextureImage* soundFace = nullptr;
    TextureImage* changeNameLabel = nullptr;

    std::shared_ptr<KeyboardButtonGroup> kbg1;
    std::shared_ptr<KeyboardButtonGroup> kbg2;
    std::shared_ptr<KeyboardButtonGroup> kbg3;
    std::shared_ptr<KeyboardButtonGroup> kbg4;

private:
    TutorialStepsController& tsc() const;
    bool namingStep() const;
    KeyboardButton& textButton(const std::string& name, const std::string& caption, double x, double y);
    void diceFocus(double target);
    void connectHandOvers();
    // Leaves for home; the dice group stops listening first.
    void leave();
    void showFrame(TextureImage& image, const SheetSprite& sheet, const std::string& key);
};
