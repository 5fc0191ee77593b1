#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Signal.h"

namespace engine {
class FillSprite;
class TextSprite;
}  // namespace engine
class Art;
class SaveData;
class ScaleImage;
class TextureImage;

// The first-run tutorial: which of the fourteen steps the player is at (kept
// in the save) and the overlay pieces the screens teach with: a dark mask
// that leaves one rectangle clear, a bobbing arrow and a speech bubble. The
// screens ask for the step by name and move it on themselves.
class TutorialStepsController {
public:
    static constexpr int kEND2 = 13;
    static const std::vector<std::string> tutStepStringTable;

    // Reads the saved step; a tutorial that was over at start is skipped for
    // the whole run. The art gives the overlay's sheet and font; the save (the
    // context's, null without one) keeps the step.
    TutorialStepsController(const Art& art, const std::shared_ptr<SaveData>& save);
    ~TutorialStepsController();
    TutorialStepsController(const TutorialStepsController&) = delete;
    TutorialStepsController& operator=(const TutorialStepsController&) = delete;

    // --- steps ---
    // "N/A" outside 0 to 13.
    std::string getCurrentStepDesc() const;
    bool inTut() const { return currentStep < kEND2; }
    // Both ignored when the tutorial was over at start.
    void gotoToNextStep();
    void gotoToStepN(int n);
    void gotoSTAGE2();
    void gotoEND();

    // --- overlay (the show operations do nothing without a parent or when skipped) ---
    void showMask(engine::Entity* parent, double x, double y, double w, double h, double scale = 1);
    void showArrow(engine::Entity* parent, double x, double y, double angle = 0);
    void showText(engine::Entity* parent, const std::string& text = "", double dx = 0, double dy = 0);
    void removeMask();
    void removeArrow();
    void removeText();
    void removeAll();
    void disposeAll();
    // Adds a handler of a press on the mask's dark parts.
    void changeFuncEnter(std::function<void()> fn);
    // The same, cut when the owner goes (a screen's handler must not outlive it).
    void changeFuncEnter(engine::Scope& owner, std::function<void()> fn);
    // A pointer press on the mask's dark parts (their pointer areas call it).
    void pressMask();

    int currentStep = 0;
    bool jumpThisTut = false;

    // The pieces as they stand (null when not made or gone).
    engine::Entity* maskEntity() const { return mask_.entity.get(); }
    engine::Entity* arrowEntity() const { return arrow_.entity.get(); }
    engine::Entity* textEntity() const { return text_.entity.get(); }
    engine::FillSprite* zhezhaoUp = nullptr;
    engine::FillSprite* zhezhaoDown = nullptr;
    engine::FillSprite* zhezhaoLeft = nullptr;
    engine::FillSprite* zhezhaoRight = nullptr;
    TextureImage* arrowSprite = nullptr;
    ScaleImage* duihuabg = nullptr;
    engine::TextSprite* textSprite = nullptr;
    engine::Entity* fatherOfMaskEntity() const { return mask_.father.get(); }
    engine::Entity* fatherOfArrowEntity() const { return arrow_.father.get(); }
    engine::Entity* fatherOfTextEntity() const { return text_.father.get(); }

private:
    // One overlay piece: held here while detached, owned by its parent while attached.
    struct Piece {
        std::unique_ptr<engine::Entity> held;
        engine::Handle<engine::Entity> entity;
        engine::Handle<engine::Entity> father;
        bool alive() const { return held || entity; }
    };
    void setStep(int n);
    void makeMask();
    void makeArrow();
    void makeText();
    void makeAvailable();
    // Moves the piece under the parent (from wherever it hangs).
    static void attach(Piece& piece, engine::Entity& parent);
    // Keeps the bubble on the stage and off the mask's clear rectangle when both hang on one parent.
    void placeBubble();
    static void detach(Piece& piece);
    static void dispose(Piece& piece);

    const Art& art_;
    const std::shared_ptr<SaveData>& save_;
    Piece mask_, arrow_, text_;
    double holeX_ = 0, holeY_ = 0, holeW_ = 0, holeH_ = 0;  // the mask's clear rectangle
    std::shared_ptr<engine::Signal<>> maskPress_;
};
