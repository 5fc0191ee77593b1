#include "game/scene/mapScene/StartBattlePanel.h"

#include "engine/core/Action.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/PointerArea.h"
#include "engine/core/Script.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FillSprite.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/display/ScaleImage.h"
#include "game/gui/KeyboardButton.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/MenuShell.h"
#include "game/scene/Prompt.h"

namespace {

// The stars stand 120 apart, the same step updateBattle uses to move the marker.
constexpr double kStarX[] = {520, 640, 760};

}  // namespace

StartBattlePanel::StartBattlePanel(GameContext& ctx) : ctx_(ctx) {}

// Counts code points, since a Chinese character takes three bytes in UTF-8 and byte length would
// shrink short texts. Six characters give 0.95, seven to eleven 0.85, twelve or more 0.8.
double StartBattlePanel::taskScale(const std::string& task) {
    const std::size_t n = engine::decodeUtf8(task).size();
    if (n > 11) return 0.8;
    if (n > 6) return 0.85;
    return 0.95;
}

bool StartBattlePanel::enterPaidBattle(GameContext& ctx, int gate) {
    const std::shared_ptr<SaveData> save = ctx.saveData;
    if (save->power.get() < kPowerCost) return false;
    try {
        // The stamina goes once the battle's loading screen is shown.
        return ctx.enterBattleScene(gate, [save] { save->costPower(kPowerCost); });
    } catch (const std::exception& e) {
        engine::logError("battle of gate " + std::to_string(gate) + " not entered: " + e.what());
        return false;
    }
}

void StartBattlePanel::onAdded() {
    engine::Entity& panel = *owner();
    const SheetSprite& menu = *ctx_.packAsset;
    sc = &panel.add<engine::Script>();
    // Added before the dialog's parts, so it lies beneath them and above the map.
    engine::Entity& veil = panel.addChild("veil");
    veil.add<engine::FillSprite>(0x000000, 1280, 720).setAlpha(0.8);
    // Modal: the towers and arrows beneath take no pointer while it is open.
    veil.add<engine::PointerArea>();
    panel.addChild("dialogBG")
        .add<ScaleImage>(menu.getTexture("dialogBG"), engine::Rect{59, 46, 15, 6})
        .setSize(442, 242)
        .setXY(420, 208);

    // Each name stands for two pictures, such as map/btn_start1 and map/btn_start2.
    auto button = [&](const std::string& name, double x) -> KeyboardButton& {
        auto& b = panel.addChild(name).add<KeyboardButton>(menu.getImage(name + "1"), "", menu.getImage(name + "2"));
        b.setXY(x, 386);
        return b;
    };
    startBtn = &button("map/btn_start", 575);
    backBtn = &button("map/btn_back", 739);
    panel.addChild("cost").add<engine::TextSprite>(ctx_.font_info_red, "-" + std::to_string(kPowerCost)).setXY(546, 376);

    MenuShell::picture(panel, menu, "map/task", 470, 270);
    engine::TextLayoutOptions options;
    options.align = engine::TextAlign::Center;
    options.wrapWidth = 400;
    options.lineSpacing = 20;
    taskLabel = &panel.addChild("taskLabel").add<engine::TextSprite>(ctx_.chinese1, "", options);
    taskLabel->setXY(665, 310);

    starCur = &MenuShell::picture(panel, menu, "map/starCur", 522, 271);
    starCurArr = &MenuShell::picture(panel, menu, "map/starCurArr", 522, 157);
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        stars[k] = &MenuShell::picture(panel, menu, "map/starbg1", kStarX[k], 220);
        starTxts[k] = &MenuShell::picture(panel, menu, "map/star" + n + "_1", kStarX[k], 222);
    }
}

// A key without a picture keeps the old one. The anchor is set again because the new picture may
// differ in size.
void StartBattlePanel::setPicture(TextureImage& image, const std::string& key) {
    if (auto record = ctx_.packAsset->getImage(key)) image.info = record->info;
    image.centerAnchor();
}

void StartBattlePanel::updateBattle(int g) {
    // Kept as an index from 0; startBattle adds 1 for the gate number.
    level = g;
    const std::string task = ctx_.getTollgateDescribe(g);
    taskLabel->setText(task);
    // Centring depends on the text's size, so it follows setText.
    taskLabel->centerAnchor();
    taskLabel->setScale(taskScale(task));

    const std::vector<int>& gates = ctx_.saveData->get_gateList();
    // A gate outside the list counts as -1, which skips the star update below.
    const int v = g >= 0 && static_cast<std::size_t>(g) < gates.size() ? gates[g] : -1;
    // Anything but 0 to 3 leaves the stars and the marker as they were.
    if (v >= 0 && v <= 3) {
        for (int k = 0; k < 3; ++k) {
            const bool won = k < v;
            setPicture(*stars[k], won ? "map/starbg1" : "map/starbg2");
            setPicture(*starTxts[k], "map/star" + std::to_string(k + 1) + (won ? "_1" : "_2"));
        }
        // The marker points at the next star to win: two stars put it at 522 + 240 = 762, under
        // the third. Three stars would give 882, past the row, so the index stops at 2.
        const int marker = std::min(v, 2);
        starCurArr->setXY(522 + 120 * marker, 157);
        starCur->setXY(521 + 120 * marker, 217);
    }
    alpha.set(0);
    // Ends a fade still running from an earlier opening, so that two do not drive alpha together.
    sc->stopAll();
    sc->run(engine::animateTo(*this, alpha, 1, 0.3));
}

void StartBattlePanel::startBattle() {
    if (enterPaidBattle(ctx_, level + 1)) return;
    // Enough stamina means the change itself was refused, and the shop would not help.
    if (ctx_.saveData->power.get() >= kPowerCost) return;
    // The callback captures the context rather than the panel, so it does not depend on the panel
    // still existing.
    GameContext& ctx = ctx_;
    Prompt::popupPanel(ctx.getPublicTipById("010"), [&ctx] { ctx.enterShopScene(true); });
}
