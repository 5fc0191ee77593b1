/*
 * Builds the bar with the hero's progress, portrait, name, currencies, stamina and menu buttons,
 * and keeps the changing parts current. The constructor reads level and experience from the save
 * once; onAdded then creates the child entities from those values, stores pointers to the parts
 * that change and connects the signals. Coins, ingots, stars and stamina follow the save through
 * connections tied to this component's scope. The name and the hero icon have no such connection,
 * so updateName and updateHero must be called when they change, and updateName only after onAdded.
 */
#include "game/scene/CoinPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/PowerCounter.h"
#include "game/SaveData.h"
#include "game/display/FitText.h"
#include "game/display/MyPatternSprite.h"
#include "game/gui/KeyboardButton.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/MenuShell.h"
#include "game/util/Utils.h"
#include "game/vo/ObjectVo.h"

namespace {

constexpr double kCoinX = 720, kTextY = 32;

engine::TextSprite& text(engine::Entity& parent, const std::string& name, const std::shared_ptr<engine::BitmapFont>& font,
                         const std::string& s, double x, double y) {
    auto& t = parent.addChild(name).add<engine::TextSprite>(font, s);
    t.setXY(x, y);
    return t;
}

// Right-aligned: the text grows to the left of x.
void setRight(engine::TextSprite& t, const std::string& s) {
    t.setText(s);
    // Taken after setText, because the anchor has to match the new text's width for the right edge
    // to stay at x.
    t.anchorX.set(t.naturalWidth());
}

// Centred on the point it was placed at.
void setCentred(engine::TextSprite& t, const std::string& s) {
    t.setText(s);
    t.centerAnchor();
}

// Pads only: 7 gives "07", while 120 stays "120".
std::string twoDigits(long n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

CoinPanel::CoinPanel(GameContext& ctx) : ctx_(ctx) {
    // Checked once here; the other methods use the save without testing it.
    if (!ctx_.saveData) throw std::logic_error("CoinPanel: the context has no save");
    heroLevel = ctx_.saveData->get_heroLevel();
    _exp = std::trunc(static_cast<double>(ctx_.saveData->get_exp()));
    // Without a record for this hero and level, _needExp keeps its initial value.
    if (auto hero = ctx_.getObjectData("hero", ctx_.saveData->get_heroId(), heroLevel)) _needExp = hero->needExp;
}

std::string CoinPanel::countdownText(double seconds) {
    // Negative and non-finite times show as 00:00. 125.9 seconds gives 2 minutes and 5.9 left
    // over, both rounded down, so "02:05"; minutes do not roll into hours, so 7200 gives "120:00".
    const double s = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    const auto minutes = static_cast<long>(std::floor(s / 60));
    const auto rest = static_cast<long>(std::floor(std::fmod(s, 60)));
    return twoDigits(minutes) + ":" + twoDigits(rest);
}

double CoinPanel::expFillWidth(double exp, double needExp) {
    // A need of 0 (or less) counts as a full level.
    if (!(needExp > 0)) return kExpTrackWidth;
    const double w = exp / needExp * kExpTrackWidth;
    // 50 of 200 fills a quarter of the track and 300 of 200 is clamped to the full width; a result
    // that is not finite leaves it empty.
    return std::isfinite(w) ? std::clamp(w, 0.0, kExpTrackWidth) : 0.0;
}

std::string CoinPanel::heroIconKey() const {
    // The save's hero id is tested first, so h001 there wins whatever heroVo holds.
    if (ctx_.saveData->get_heroId() == "h001") return "heroIcon0";
    if (ctx_.heroVo && ctx_.heroVo->id == "h012") return "heroIcon1";
    return "heroIcon2";
}

KeyboardButton& CoinPanel::addButton(const std::string& name, const std::string& picture, double x, double y) {
    return MenuShell::pictureButton(*owner(), *ctx_.packAsset, name, picture, x, y);
}

void CoinPanel::onAdded() {
    engine::Entity& bar = *owner();
    // Both sheets, packAsset and commonPackAsset, are dereferenced below, so they must be set
    // before the panel is added.
    const SheetSprite& menu = *ctx_.packAsset;
    SaveData& save = *ctx_.saveData;

    // Experience track, fill and numbers.
    // The track starts right of the level badge beside the portrait, high
    // enough that the map's stars of a top gate stay clear of it.
    constexpr double kExpX = 152, kExpY = 54;
    auto& track = bar.addChild("expBarBg").add<MyPatternSprite>(menu.getTexture("expBarBg"));
    track.setSize(kExpTrackWidth, track.height.get());
    track.setXY(kExpX, kExpY);
    expFill = &bar.addChild("expBar").add<MyPatternSprite>(menu.getTexture("expBar"));
    expFill->setSize(expFillWidth(_exp, _needExp), expFill->height.get());
    expFill->setXY(kExpX, kExpY);
    auto& expText = text(bar, "expText", ctx_.font_exp_num, "", kExpX + kExpTrackWidth / 2,
                         kExpY + track.height.get() / 2);
    // Long numbers shrink to stay on the track.
    showFitted(expText, std::to_string(Utils::toInt(_exp)) + "/" + std::to_string(Utils::toInt(_needExp)),
               kExpTrackWidth - 4, 1, 0);
    // Centred only after fitting, since the anchor depends on the final size of the text.
    expText.centerAnchor();

    // Portrait frame, level, portrait.
    MenuShell::picture(bar, menu, "headBg", 8, 4, false);
    // On the badge right of the portrait's frame, which would cover it.
    auto& level = text(bar, "heroLevel", ctx_.font_head_lv, "", 146, 48);
    setRight(level, std::to_string(heroLevel));
    const std::string portrait = Utils::portraitName(save.get_userPortraitId());
    MenuShell::picture(bar, *ctx_.commonPackAsset, portrait, 62, 56);
    MenuShell::picture(bar, *ctx_.commonPackAsset, "ui/playerIconBg", 62, 56);

    // Name and stars.
    nameRoom = MenuShell::picture(bar, menu, "headNameBg", 136, 14, false).naturalWidth() - 20;
    headNameTxt = &text(bar, "headNameTxt", ctx_.chinese1, "", 146, 18);
    updateName();
    MenuShell::picture(bar, menu, "headStar", 300, 14, false);
    starLabel = &text(bar, "starNum", ctx_.font_portrait_star, Utils::numberText(save.starNum.get()), 334, 18);

    heroIcon = &MenuShell::picture(bar, menu, heroIconKey(), 420, 44);

    shopBtn = &addButton("shopBtn", "shopBtn", 978, 50);
    rankBtn = &addButton("rankBtn", "rankBtn", 1075, 50);
    setupBtn = &addButton("setupBtn", "setupBtn", 1182, 50);
    backBtn = &addButton("backBtn", "backHomeBtn", 1182, 50);
    // It shares its place with backBtn, so only one of the two may show at a time.
    setupBtn->setVisible(false);
    // The handlers capture the context rather than this, so they use nothing of the panel while a
    // scene change is under way.
    GameContext& ctx = ctx_;
    shopBtn->get_keyEnter().connect(scope(), [&ctx] { ctx.enterShopScene(true); });
    rankBtn->get_keyEnter().connect(scope(), [&ctx] { ctx.enterRankScene(true); });
    setupBtn->get_keyEnter().connect(scope(), [&ctx] { ctx.enterSetupScene(true); });
    backBtn->get_keyEnter().connect(scope(), [&ctx] { ctx.enterHomeScene(true); });

    coinLabel = &text(bar, "coin", ctx_.font_coin_num, Utils::numberText(save.coin.get()), kCoinX, kTextY);
    goldIngotLabel =
        &text(bar, "goldIngot", ctx_.font_coin_num, Utils::numberText(save.goldIngot.get()), kCoinX + 138, kTextY);
    // Placed by its right edge at 642 and left empty until showPower fills it.
    powerLabel = &text(bar, "power", ctx_.font_coin_num, "", kCoinX - 78, kTextY);
    // Each amount after its currency's sign; the stamina's moves with its text.
    const double iconY = kTextY + coinLabel->naturalHeight() / 2;
    MenuShell::picture(bar, menu, "coin1Icon", kCoinX - 20, iconY);
    MenuShell::picture(bar, menu, "coin2Icon", kCoinX + 118, iconY);
    // The x given here is provisional; showPower moves the icon to the left end of the stamina
    // text.
    powerIcon = &MenuShell::picture(bar, menu, "powerIcon", kCoinX - 100, iconY);

    powerCounterBg = &MenuShell::picture(bar, menu, "powerCounterBg", kCoinX - 118, kTextY + 44);
    timeNum = &text(bar, "timeNum", ctx_.font_coin_num, "", kCoinX - 118, kTextY + 44);
    // Needs powerLabel, powerCounterBg and timeNum, which it uses unchecked, so it comes after all
    // three are made.
    showPower();

    // The five watches, cut with this component.
    if (ctx_.powerCounter) {
        ctx_.powerCounter->needTime.changed.connect(scope(), [this](double s, double) {
            setCentred(*timeNum, countdownText(s));
        });
    }
    save.power.changed.connect(scope(), [this](double, double) { showPower(); });
    save.coin.changed.connect(scope(), [this](double v, double) { coinLabel->setText(Utils::numberText(v)); });
    save.goldIngot.changed.connect(scope(),
                                   [this](double v, double) { goldIngotLabel->setText(Utils::numberText(v)); });
    save.starNum.changed.connect(scope(), [this](double v, double) { starLabel->setText(Utils::numberText(v)); });
}

void CoinPanel::showPower() {
    const double power = ctx_.saveData->power.get();
    setRight(*powerLabel, Utils::numberText(power) + "/" + Utils::numberText(SaveData::kMaxPower));
    // The label's x is its right edge, so the icon follows the text's left end: at x 642 a text 60
    // wide puts it at 642 - 60 - 18 = 564. Its y is kept.
    if (powerIcon) powerIcon->setXY(powerLabel->x.get() - powerLabel->naturalWidth() - 18, powerIcon->y.get());
    // Above the cap leaves the countdown as it is.
    if (power == SaveData::kMaxPower) {
        powerCounterBg->visible = timeNum->visible = false;
    } else if (power < SaveData::kMaxPower) {
        powerCounterBg->visible = timeNum->visible = true;
    }
}

// A long name shrinks to stay on its plate, and is cut past what can be read from the sofa.
void CoinPanel::updateName() { showFitted(*headNameTxt, ctx_.saveData->get_roleName(), nameRoom, 0.8); }

void CoinPanel::updateHero() {
    // Null until onAdded has run; an earlier call does nothing, and onAdded picks the right icon
    // itself.
    if (!heroIcon) return;
    // The new image serves only to fetch the frame record. Handing that to the existing icon
    // switches the picture in place, so its position and entity stay.
    if (auto record = ctx_.packAsset->getImage(heroIconKey())) heroIcon->info = record->info;
}
