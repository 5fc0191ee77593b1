/*
 * Builds one row from pictures and texts when it joins its entity, and animates it with a script
 * placed on that same entity. show and remove both run on this script, so they need onAdded to
 * have run first. remove ends by disposing of the row's entity, so nobody should hold on to the
 * row after calling it.
 */
#include "game/scene/rankScene/RankingItemTV.h"

#include "engine/core/Action.h"
#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "engine/render/TextSprite.h"
#include "game/Art.h"
#include "game/HttpSystem.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/MenuShell.h"
#include "game/util/Utils.h"

namespace {

engine::TextSprite& text(engine::Entity& parent, const char* name, const std::shared_ptr<engine::BitmapFont>& font,
                         const std::string& s, double x, double y) {
    auto& t = parent.addChild(name).add<engine::TextSprite>(font, s);
    t.setXY(x, y);
    return t;
}

}  // namespace

// art_ is kept as a reference, so the Art must outlive the row, while data is moved into the row
// and belongs to it.
RankingItemTV::RankingItemTV(const Art& art, RankingVo data, int index)
    : data(std::move(data)), index(index), art_(art) {}

void RankingItemTV::onAdded() {
    engine::Entity& row = *owner();
    script = &row.add<engine::Script>();
    const SheetSprite& menu = *art_.packAsset;
    const bool self = data.id == HttpSystem::get_singleton().userId;
    MenuShell::picture(row, menu, self ? "rank/listBg2" : "rank/listBg", 0, 0, false);
    MenuShell::picture(row, menu, "rank/line", 270, 10, false);
    MenuShell::picture(row, menu, "rank/line", 333, 10, false);

    auto& rank = text(row, "rank", art_.font_rank_num, std::to_string(data.rank), 26, 29);
    rank.centerAnchor();
    text(row, "star", art_.font_rank_star_num, std::to_string(data.star), 372, 19);
    MenuShell::picture(row, menu, "rank/star", 345, 18, false);
    MenuShell::picture(row, menu, "rank/lvlTxt2", 307, 22, false);
    // Right-aligned and centred on its line.
    auto& level = text(row, "level", art_.font_lv_16, std::to_string(data.level), 308, 29);
    level.setAnchor(level.naturalWidth(), level.naturalHeight() / 2);
    auto& name = text(row, "name", art_.chineseDark, data.name, 110, 20);
    name.setScale(0.8);
    name.setAlpha(0.9);
    MenuShell::picture(row, *art_.commonPackAsset, Utils::portraitName(data.portraitId), 50, 6, false).setScale(0.5);
    MenuShell::picture(row, menu, "rank/headIconBgSmall", 48, 4, false);
}

void RankingItemTV::show() {
    // Index 0 waits 0.2 and index 4 waits 0.52, so the rows enter one after another. The move is
    // relative: the caller places the row 30 left of its final x, and a second call would shift it
    // by 30 more.
    script->run(
        engine::sequence(engine::delay(0.2 + 0.08 * index),
                         engine::parallel(engine::animateTo(*this, alpha, 1, 0.3, engine::ease::cubeOut),
                                          engine::animateBy(*this, x, 30, 0.3, engine::ease::backOut))));
}

void RankingItemTV::remove() {
    // Drops a show that is still waiting or running, which would otherwise pull alpha back to 1
    // during the fade.
    script->stopAll();
    engine::Entity* row = owner();
    script->run(engine::sequence(engine::animateTo(*this, alpha, 0, 0.3, engine::ease::cubeOut),
                                 engine::call([row] { row->dispose(); })));
}
