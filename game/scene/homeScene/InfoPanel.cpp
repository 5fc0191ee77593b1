/*
 * Builds and updates the hero card from two value objects, one for the shown hero and one for the
 * equipped weapon. The constructor looks both up, onAdded creates the pictures and texts, and
 * changeHero later swaps the hero alone, so the weapon stays the one equipped at construction. A
 * weapon bonus text is created only for a nonzero bonus; otherwise its pointer stays null, and the
 * layout code reads that as "no bonus". Both onAdded and changeHero end in showHero, which writes
 * the hero's numbers and then moves the bonus texts beside them.
 */
#include "game/scene/homeScene/InfoPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/display/ScaleImage.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/MenuShell.h"
#include "game/util/Utils.h"
#include "game/vo/ObjectVo.h"

namespace homeScene {

namespace {

constexpr double kValueX = 110, kRowY = 46, kRowStep = 45;

engine::TextSprite& text(engine::Entity& parent, const std::string& name, const GameContext::Font& font, double x,
                         double y, const std::string& s = "") {
    auto& t = parent.addChild(name).add<engine::TextSprite>(font, s);
    t.setXY(x, y);
    return t;
}

// The bonus text stands 2 units right of the end of the text it follows.
void follow(engine::TextSprite* plus, const engine::TextSprite& base) {
    // Nothing to place when the weapon gives no bonus of this kind.
    if (plus) plus->setXY(base.x.get() + base.naturalWidth() + 2, base.y.get());
}

}  // namespace

InfoPanel::InfoPanel(GameContext& ctx) : ctx_(ctx) {
    SaveData& save = *ctx_.saveData;
    heroVo = ctx_.getObjectData("hero", "h001", save.get_heroLevel());
    const std::string& weapon = save.get_equipment1ID();
    const auto level = save.equipmentLevel.find(weapon);
    // A weapon without an entry in the level map is looked up at level 0.
    weaponVo = ctx_.getObjectData("weapon", weapon, level == save.equipmentLevel.end() ? 0 : level->second);
    if (!weaponVo) engine::logWarn("hero card: no weapon \"" + weapon + "\" in the tables: no weapon bonus shown");
}

// In binary floating point 0.29 * 100 lands just under 29, hence the 28.
int InfoPanel::percent(double fraction) { return Utils::toInt(fraction * 100); }

int InfoPanel::iconNumber(const std::vector<std::string>& ids, const std::string& id, const char* what) {
    // An empty slot gives 0 silently, while an unknown id below gives 0 with a warning. The first
    // id in the list gives 1, the third gives 3.
    if (id == "-1" || id.empty()) return 0;
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) {
        engine::logWarn(std::string("hero card: carried ") + what + " \"" + id + "\" is unknown: shown as empty");
        return 0;
    }
    return static_cast<int>(it - ids.begin()) + 1;
}

void InfoPanel::onAdded() {
    engine::Entity& card = *owner();
    const SheetSprite& menu = *ctx_.packAsset;
    const SheetSprite& common = *ctx_.commonPackAsset;
    SaveData& save = *ctx_.saveData;

    card.addChild("dialogBG").add<ScaleImage>(menu.getTexture("dialogBG"), engine::Rect{59, 46, 15, 6}).setSize(455, 295);

    // The frame above belongs to the card itself, so it stands from the start while this layer
    // fades in.
    content = &card.addChild("content");
    auto& fade = content->add<engine::Sprite>();
    fade.setAlpha(0);
    card.add<engine::Script>().run(engine::sequence(
        engine::delay(0.1), engine::animateTo(fade, fade.alpha, 1, 0.5, engine::ease::quadInOut)));

    const char* labels[] = {"生命:", "能量:", "攻击:", "暴击:", "溅射:"};
    // The rows stand at y 46, 91, 136, 181 and 226; the value texts below reuse the same constants
    // to line up with their labels.
    for (int r = 0; r < 5; ++r) text(*content, "label", ctx_.font_infoLabel, 44, kRowY + kRowStep * r, labels[r]);
    MenuShell::picture(*content, menu, "home/infoTxt2", 304, 56);

    const std::string skills[] = {save.get_skill1ID(), save.get_skill2ID()};
    const std::string soldiers[] = {save.get_soldier1ID(), save.get_soldier2ID()};
    // Within a slot the order of adding matters: the skill's frame comes after its icon, the
    // soldier's background before it.
    for (int slot = 0; slot < 2; ++slot) {
        const double y = slot == 0 ? 113 : 208;
        const int skill = iconNumber(SaveData::skillIDs, skills[slot], "skill");
        MenuShell::picture(*content, common, "skillIcon/skillIcon" + std::to_string(skill), 365, y);
        MenuShell::picture(*content, menu, "skillIconFrame", 365, y);
        const int soldier = iconNumber(SaveData::soldierIDs, soldiers[slot], "soldier");
        MenuShell::picture(*content, common, "ui/soldierIconBg", 243, y);
        MenuShell::picture(*content, common, "soldier/soldierIcon" + std::to_string(soldier), 243, y);
    }

    value1 = &text(*content, "value1", ctx_.font_info_red, kValueX, kRowY);
    value2 = &text(*content, "value2", ctx_.font_info_red, kValueX, kRowY + kRowStep);
    value3 = &text(*content, "value3", ctx_.font_info_red, kValueX, kRowY + kRowStep * 2);
    value5 = &text(*content, "value5", ctx_.font_info_red, kValueX, kRowY + kRowStep * 3);
    // Splash comes from the weapon alone, so "0%" stays when there is no weapon or it has no
    // splash.
    value6 = &text(*content, "value6", ctx_.font_info_green, kValueX, kRowY + kRowStep * 4, "0%");
    // The bonus texts start at (0, 0); showHero gives them their real place once the base numbers
    // are set.
    if (weaponVo && weaponVo->damage != 0)
        value3plus = &text(*content, "value3plus", ctx_.font_info_green, 0, 0, "+" + Utils::numberText(weaponVo->damage));
    if (weaponVo && weaponVo->critical != 0)
        value5plus = &text(*content, "value5plus", ctx_.font_info_green, 0, 0,
                           "+" + std::to_string(percent(weaponVo->critical)) + "%");
    if (weaponVo && weaponVo->splash != 0) value6->setText(std::to_string(percent(weaponVo->splash)) + "%");
    // Runs last because it needs the value texts, and the bonus pointers must already be settled.
    showHero();
}

void InfoPanel::changeHero(const std::string& id) {
    // Held in a local first, so a failed lookup leaves heroVo untouched.
    std::shared_ptr<ObjectVo> hero = ctx_.getObjectData("hero", id, ctx_.saveData->get_heroLevel());
    if (!hero) {
        engine::logWarn("hero card: no hero \"" + id + "\" in the tables: the card stays as it was");
        return;
    }
    heroVo = std::move(hero);
    showHero();
}

void InfoPanel::showHero() {
    // The value texts are created together, so testing one covers them. Before onAdded, changeHero
    // just stores the hero, and onAdded shows it later.
    if (!value1 || !heroVo) return;
    value1->setText(Utils::numberText(heroVo->HP));
    value2->setText(Utils::numberText(heroVo->MP));
    value3->setText(Utils::numberText(heroVo->damage));
    // Must follow setText, since the bonus is placed by the width of the new number.
    follow(value3plus, *value3);
    // The percent sign ends the whole expression: critical 0.25 with a weapon bonus of 0.5 reads
    // "25" then "+50%", and without a bonus "25%".
    value5->setText(std::to_string(percent(heroVo->critical)) + (value5plus ? "" : "%"));
    follow(value5plus, *value5);
}

}  // namespace homeScene
