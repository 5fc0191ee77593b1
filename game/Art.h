#pragma once

#include <memory>

namespace engine {
class AssetPack;
class BitmapFont;
}  // namespace engine
class MovieFactory;
class SheetSprite;

// The pictures and letters the screens draw with: the current scene pack and
// the common pack, their sheets and the bitmap fonts of the common pack.
class Art {
public:
    using Font = std::shared_ptr<engine::BitmapFont>;

    // --- packs and sheets ---
    std::shared_ptr<engine::AssetPack> pack;
    std::shared_ptr<engine::AssetPack> commonPack;
    std::shared_ptr<SheetSprite> packAsset;        // sheet "menu2" of the menu pack
    std::shared_ptr<SheetSprite> commonPackAsset;  // sheet "common"
    static std::shared_ptr<SheetSprite>& commonUIAsset;  // shared by every context

    // --- fonts ---
    Font Arial;
    Font heroLevelFont;
    Font infoNumFont;
    Font infoNumGreenFont;
    Font rankNum;
    Font rankStarNum;
    Font chinese1;
    Font chineseDark;
    static Font& buttonFont;  // shared by every context
    Font font_money;
    Font font_coin_num;
    Font font_boss_hp_num;
    Font font_combo;
    Font font_exp_num;
    Font font_head_lv;
    Font font_time_green;
    Font font_portrait_star;
    Font font_info_gold;
    Font font_info_green;
    Font font_info_red;
    Font font_lv_16;
    Font font_lv_18;
    Font font_power_cost;
    Font font_qq;
    Font font_rank_num;
    Font font_rank_num_Big;
    Font font_rank_star_num;
    Font font_infoLabel;

    // The sheets of the current pack, each parsed once while that pack is
    // current (a new pack gets a new factory).
    MovieFactory& packFactory();
    // The menu's sheets go with its pack (the battle's pictures come in).
    void releasePackSheets();

protected:
    // The fonts below "fonts/" of the common pack, one field each.
    void loadFonts();

    std::shared_ptr<MovieFactory> packFactory_;
    std::shared_ptr<MovieFactory> commonFactory_;
};
