#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/scene/MenuShell.h"
#include "game/vo/GoodVo.h"

namespace engine {
class Entity;
}
class GoodItemNew;
class KeyboardButton;
class KeyboardButtonGroup;
class SaveData;

// The shop: six goods in a grid of three by two; Enter on a good grants its
// coins, jade or stamina at once. The novice pack is granted once, the others
// as often as the player likes, at no cost.
class ShopScene : public MenuShell {
public:
    static const std::array<std::string, 6> goodIds;
    static constexpr const char* kNovicePack = "g1";

    // Parses the goods table of the common pack anew.
    explicit ShopScene(GameContext& ctx);
    ~ShopScene() override;

    void onAdded() override;

    // The six goods of a goods table, in grid order; a missing row stops
    // with an error naming it. A grant that is not a positive number is
    // dropped with a warning naming the good.
    static std::vector<GoodVo> parseGoods(const std::string& xml);
    // Adds the good's coins, jade and stamina (stamina held at the cap) to the save.
    static void grant(SaveData& save, const GoodVo& good);

    // Enter on the frame of good i.
    void takeGood(int i);

    std::vector<GoodVo> dataArray;
    std::vector<GoodItemNew*> goodsArray;
    std::vector<KeyboardButton*> btnArray;
    engine::Entity* goodsContent = nullptr;
    std::shared_ptr<KeyboardButtonGroup> kbg1;
    std::shared_ptr<KeyboardButtonGroup> kbg2;
};
