#pragma once

#include <string>
#include <vector>

#include "engine/core/Sprite.h"

class GameScene;
class Label;

// Opens every battle: the gate's story lines one after another (any key
// moves on, each line at the latest after 10 s), then the start banner,
// which starts the time limit and releases the world.
class TalkUI : public engine::Sprite {
public:
    TalkUI(GameScene& scene, std::vector<std::string> lines);

    void onAdded() override;
    void onRemoved() override;

    // The banner: the limit at 1 ms, the world running at 1200 ms, done at 2200 ms.
    void playKaishidaAnim();

    std::vector<std::string> textToSay;
    int textToSayIter = 0;

private:
    void showLine();
    void advance();

    GameScene& scene_;
    Label* say_ = nullptr;
    engine::Entity* banner_ = nullptr;
    unsigned lineSerial_ = 0;
};
