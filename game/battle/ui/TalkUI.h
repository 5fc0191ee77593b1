#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Sprite.h"

namespace engine {
class Entity;
}
class GameScene;
class Label;
class ScaleImage;
class SheetSprite;
class TextureImage;

// Opens every battle: the gate's story lines one after another in a box
// along the bottom, with the player's or the speaking general's portrait,
// while the world waits (any key moves on, each line at the latest after
// 10 s); then the start banner, which starts the time limit and releases
// the world.
class TalkUI : public engine::Sprite {
public:
    static constexpr double kLineMs = 10000;

    // No lines: no dialogue, the banner starts when added.
    TalkUI(GameScene& scene, std::vector<std::string> lines);
    ~TalkUI() override;

    void onAdded() override;
    void onRemoved() override;

    void ShowJuqing();
    void pushTextToSayArray(const std::vector<std::string>& lines);
    // The banner: the limit at 1 ms, the world running at 1200 ms, done at 2200 ms.
    void ShowKaishida();
    void OnKeyBoardDown(const std::string& key);

    // Text, camp and speaker of a story line; only the first three fields count.
    struct Line {
        std::string text, camp, who;
    };
    static Line parseLine(const std::string& line);

    bool dialogueEnded() const { return ended_; }
    Label* say = nullptr;
    ScaleImage* duihuabg = nullptr;
    TextureImage* imgme = nullptr;
    TextureImage* imgyou = nullptr;
    // "kaishi zhandou": the start-of-battle banner, its upper and lower plates.
    TextureImage* kaishizhandouup = nullptr;
    TextureImage* kaishizhandoudown = nullptr;
    engine::Entity* container = nullptr;
    std::vector<std::string> textToSay;
    int textToSayIter = 0;
    std::unique_ptr<SheetSprite> assets;

private:
    void advance();
    void showLine(bool animate);
    // The speaker's frame, or none (logged) when the sheet lacks it.
    bool setSpeaker(const std::string& who);
    void placeText(double x);

    GameScene& scene_;
    std::vector<std::string> lines_;
    engine::Connection keyConnection_;
    std::unique_ptr<engine::Entity> addChildLater_;  // the container until onAdded
    bool dialogue_ = false;
    bool ended_ = false;
};
