/*
 * Fills the font fields from the common pack and hands out the sheet factory of the current scene
 * pack. loadFonts dereferences commonPack, so that must be set first, as the GameContext
 * constructor does. packFactory builds its factory on demand and keeps it until pack points
 * elsewhere or releasePackSheets drops it.
 */
#include "game/Art.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/render/BitmapFont.h"
#include "engine/services/AssetPack.h"
#include "game/Main.h"
#include "game/ProcessState.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"

// References, not copies: assigning or resetting either name changes the one pointer held in
// Main::process.
std::shared_ptr<SheetSprite>& Art::commonUIAsset = Main::process.commonUIAsset;
Art::Font& Art::buttonFont = Main::process.buttonFont;

void Art::loadFonts() {
    // Loading order of the fonts: file below "fonts/" and the field it fills.
    const std::pair<const char*, Font*> fonts[] = {
        {"Arial", &Arial},
        {"heroLevel", &heroLevelFont},
        {"infoNum", &infoNumFont},
        {"infoNumGreen", &infoNumGreenFont},
        {"rank", &rankNum},
        {"starNum", &rankStarNum},
        {"chinese1", &chinese1},
        {"chinese2", &chineseDark},
        {"font_button", &buttonFont},
        {"font_money", &font_money},
        {"font_coin_num", &font_coin_num},
        {"font_boss_hp_num", &font_boss_hp_num},
        {"font_combo", &font_combo},
        {"font_exp_num", &font_exp_num},
        {"font_head_lv", &font_head_lv},
        {"font_time_green", &font_time_green},
        {"font_portrait_star", &font_portrait_star},
        {"font_info_gold", &font_info_gold},
        {"font_info_green", &font_info_green},
        {"font_info_red", &font_info_red},
        {"font_lv_16", &font_lv_16},
        {"font_lv_18", &font_lv_18},
        {"font_power_cost", &font_power_cost},
        {"font_qq", &font_qq},
        {"font_rank_num", &font_rank_num},
        {"font_rank_num_Big", &font_rank_num_Big},
        {"font_rank_star_num", &font_rank_star_num},
        {"font_infoLabel", &font_infoLabel},
    };
    const engine::AssetPack& common = *commonPack;
    for (const auto& [file, field] : fonts) {
        const std::string name = std::string("fonts/") + file;
        // Pages sit beside the descriptor; their asset names drop the extension.
        auto loadPage = [&common](const std::string& page) -> std::shared_ptr<engine::Texture> {
            // Only the last extension goes: "a.b.png" becomes "fonts/a.b", and a name without a
            // dot is used whole.
            const auto dot = page.rfind('.');
            return common.getTexture("fonts/" + (dot == std::string::npos ? page : page.substr(0, dot)));
        };
        *field = engine::BitmapFont::parse(name, common.getFile(name + ".fnt"), loadPage);
    }
}

MovieFactory& Art::packFactory() {
    if (!pack) throw std::logic_error("GameContext: no current pack to read sheets from");
    // Packs are compared by pointer, so a reloaded pack gets a new factory even under the same
    // name. The old factory is let go here, so don't keep a returned reference across a change of
    // pack.
    if (!packFactory_ || packFactory_->assetPack != pack) packFactory_ = std::make_shared<MovieFactory>(pack);
    return *packFactory_;
}

// The pack itself stays set, so a later packFactory() call builds a fresh factory on it.
void Art::releasePackSheets() {
    packAsset.reset();
    packFactory_.reset();
}
