/*
 * Reads the goods table in the constructor, so a broken table fails before the screen is built.
 * onAdded then makes a card and a selectable frame for each good, and Enter on a frame leads to
 * takeGood, which grants, saves and, for the novice pack, reopens the shop. The index i ties
 * dataArray, goodsArray and the frame handlers together.
 */
#include "game/scene/shopScene/ShopScene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/services/AssetPack.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/shopScene/GoodItemNew.h"
#include "game/tables/CfgXML.h"
#include "game/tables/CfgXMLList.h"

namespace {

constexpr const char* kGoodsFile = "cfg/goods.xml";

// -1 is no grant; anything else must be a positive number to be granted.
void checkGrant(double& value, const GoodVo& good, const char* what) {
    // 500 passes and -1 passes silently; 0, -5, NaN and infinity are logged and turned into -1, so
    // grant can rely on a plain test against -1.
    if (value == -1 || (std::isfinite(value) && value > 0)) return;
    engine::logWarn(std::string(kGoodsFile) + ": good \"" + good.id + "\" has an unusable " + what +
                    " grant; it grants none");
    value = -1;
}

}  // namespace

// The order here is the grid order, left to right and then down, regardless of the order of rows
// in the file.
const std::array<std::string, 6> ShopScene::goodIds = {"g1", "g2", "g3", "g4", "g5", "g6"};

ShopScene::ShopScene(GameContext& ctx) : MenuShell(ctx) {
    if (!ctx_.commonPack) throw std::logic_error("ShopScene: the context has no common pack");
    dataArray = parseGoods(ctx_.commonPack->getFile(kGoodsFile));
    kbg2 = group();
}

ShopScene::~ShopScene() = default;

std::vector<GoodVo> ShopScene::parseGoods(const std::string& xml) {
    const CfgXML table(xml, kGoodsFile);
    std::vector<GoodVo> goods;
    for (const std::string& id : goodIds) {
        // Takes the first match, so a second row with the same id is ignored.
        const std::optional<CfgXML> row = table.attributeEqual("id", id).at(0);
        if (!row) throw std::runtime_error(std::string(kGoodsFile) + " has no good \"" + id + "\"");
        GoodVo good(*row);
        checkGrant(good.type1, good, "coin");
        checkGrant(good.type2, good, "jade");
        checkGrant(good.type3, good, "stamina");
        goods.push_back(std::move(good));
    }
    return goods;
}

void ShopScene::grant(SaveData& save, const GoodVo& good) {
    if (good.type1 != -1) save.coin = save.coin.get() + good.type1;
    if (good.type2 != -1) save.goldIngot = save.goldIngot.get() + good.type2;
    if (good.type3 != -1) {
        const double power = save.power.get() + good.type3;
        // The sum is held at the cap, so stamina beyond it is lost; a save already above the cap
        // is brought down to it.
        save.power = power >= SaveData::kMaxPower ? SaveData::kMaxPower : power;
    }
}

void ShopScene::onAdded() {
    engine::Entity& screen = *owner();
    const SheetSprite& menu = *ctx_.packAsset;
    SaveData& save = *ctx_.saveData;

    buildBackdrop();
    goodsContent = &screen.addChild("goodsContent");
    goodsContent->add<engine::Sprite>();
    CoinPanel& bar = addCoinPanel();

    for (int i = 0; i < static_cast<int>(dataArray.size()); ++i) {
        // For i = 4, c and r are both 1: the card goes to 510, 410 and its frame to 650, 510. That
        // offset of 140, 100 is half the card's size, which puts the frame on the card's middle.
        const int c = i % 3, r = i / 3;
        const GoodVo& good = dataArray[static_cast<std::size_t>(i)];
        const bool taken = good.id == kNovicePack && save.novicePackTaken;

        engine::Entity& cardEntity = goodsContent->addChild("good_" + good.id);
        auto& card = cardEntity.add<GoodItemNew>(ctx_, good, taken);
        card.setXY(200 + 310.0 * c, 180 + 230.0 * r);
        // Filled for every good, so it can be indexed by i. btnArray skips a taken novice pack and
        // its positions can therefore be one lower.
        goodsArray.push_back(&card);

        engine::Entity& frameEntity = screen.addChild("frame_" + good.id);
        auto& frame = frameEntity.add<KeyboardButton>(menu.getImage("shop/panelNotGlow"), "",
                                                      menu.getImage("shop/panelGlow"));
        frame.setXY(340 + 310.0 * c, 280 + 230.0 * r);
        // A taken novice pack keeps its frame, in no group and doing nothing.
        if (taken) continue;
        // i is captured by value, because the loop variable is gone by the time the key is
        // pressed.
        frame.get_keyEnter().connect(scope(), [this, i] { takeGood(i); });
        btnArray.push_back(&frame);
        kbg2->add(frame);
    }
    picture(screen, menu, "shop/forsale", 361, 257, false);

    // front exists because at most one of the six goods is left out; it is g1, or g2 once the
    // novice pack is taken.
    kbg2->setFocus(*btnArray.front());
    kbg2->active();
    ctx_.keyboardControl(kbg2);

    kbg1 = topGroup();
    kbg1->setPrecedenceButton(*bar.backBtn);
    kbg2->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (d == PrecedenceDirection::Up) handOver(kbg2, kbg1);
    });
    kbg1->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (d == PrecedenceDirection::Down) handOver(kbg1, kbg2);
    });
}

void ShopScene::takeGood(int i) {
    SaveData& save = *ctx_.saveData;
    const GoodVo& good = dataArray.at(static_cast<std::size_t>(i));
    const bool novice = good.id == kNovicePack;
    // Stops a second Enter on the same frame from granting the pack again.
    if (novice && save.novicePackTaken) return;
    grant(save, good);
    if (novice) {
        goodsArray[static_cast<std::size_t>(i)]->showTaken();
        // Set before the save below, so the grant and the mark that prevents repeating it are
        // stored together.
        save.novicePackTaken = true;
    }
    // Stored before the shop is rebuilt: a rebuild that fails keeps the take.
    save.save();
    // Kept last, as it replaces this shop with one where the pack's frame is not selectable.
    if (novice) ctx_.enterShopScene(true);
}
