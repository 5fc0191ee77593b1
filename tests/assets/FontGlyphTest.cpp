// The Chinese bitmap fonts can draw every character of the tables' texts.
#include <gtest/gtest.h>

#include <filesystem>

#include <pugixml.hpp>

#include "tests/assets/PackReader.h"

namespace fs = std::filesystem;

namespace {
// Walks the tree depth first and gathers characters from attribute values only; text between tags
// is not read. The set folds repeats, so a character used in many rows is looked up once per font.
void collect(const pugi::xml_node& n, std::set<char32_t>& out) {
    for (auto a : n.attributes())
        for (char32_t c : PackReader::utf8Chars(a.value())) out.insert(c);
    for (auto ch : n.children()) collect(ch, out);
}

// Pads to at least four digits, so '-' prints as U+002D. Even eight digits with the prefix and the
// end mark take 11 of the 16 bytes.
std::string hex(char32_t c) {
    char b[16];
    std::snprintf(b, sizeof b, "U+%04X", unsigned(c));
    return b;
}
}  // namespace

TEST(FontGlyphs, ChineseFontsHoldEveryCharacterOfTheTables) {
    std::set<char32_t> used;
    fs::path cfg = fs::path(SG_ASSET_DIR) / "common/cfg";
    // directory_iterator throws on a missing folder; this stops the test with a plain failure
    // first.
    ASSERT_TRUE(fs::is_directory(cfg));
    for (auto& e : fs::directory_iterator(cfg)) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(e.path().c_str())) << e.path();
        collect(doc, used);
    }
    // With an empty set the loops below would pass without checking a single glyph.
    ASSERT_FALSE(used.empty());
    PackReader reader(SG_ASSET_DIR);
    for (const char* f : {"fonts/chinese1.fnt", "fonts/chinese2.fnt"}) {
        auto font = reader.font("common", f);
        for (char32_t c : used) EXPECT_TRUE(font.chars.count(c)) << f << " lacks " << hex(c);
    }
}

TEST(FontGlyphs, NumberFontsHoldTheSignsTheyShow) {
    PackReader reader(SG_ASSET_DIR);
    struct Case { const char* font; const char32_t* signs; };
    // The U prefix makes each element one whole code point, so the loop below can step sign by
    // sign up to the closing zero. A space in a list counts as a sign and needs its own glyph.
    for (Case c : {Case{"heroLevel", U"-"}, Case{"infoNum", U"-"}, Case{"font_coin_num", U"/:+"}, Case{"font_exp_num", U"/ "},
                   Case{"font_time_green", U":∞"}, Case{"font_info_red", U"-+%."}, Case{"font_info_green", U"+-%."},
                   Case{"font_head_lv", U"级"}, Case{"font_rank_num_Big", U"-"}, Case{"font_power_cost", U"-"},
                   Case{"font_boss_hp_num", U"/"}, Case{"font_button", U"确定取消选择带兵收兵升级装备铸造领取 "},
                   Case{"font_infoLabel", U"生命能量攻击暴溅射等级:"}, Case{"chinese1", U"赵云许褚夏侯淳张辽吕布体力不足！ /"},
                   Case{"chinese2", U"花费玉璧解锁吗？金币不足.-%"}}) {
        auto font = reader.font("common", std::string("fonts/") + c.font + ".fnt");
        for (const char32_t* p = c.signs; *p; ++p) EXPECT_TRUE(font.chars.count(*p)) << c.font << " lacks " << hex(*p);
    }
}

// The settings screen shows the contact number and group of the setting
// table in font_qq, which holds only what it draws.
TEST(FontGlyphs, ContactFontHoldsTheSettingTablesContacts) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((fs::path(SG_ASSET_DIR) / "common/cfg/setting.xml").c_str()));
    PackReader reader(SG_ASSET_DIR);
    auto font = reader.font("common", "fonts/font_qq.fnt");
    int rows = 0;
    for (auto row : doc.document_element().children()) {
        const std::string id = row.attribute("id").value();
        // The other rows are skipped because their characters need not be in this font.
        if (id != "018" && id != "019") continue;
        ++rows;
        for (char32_t c : PackReader::utf8Chars(row.attribute("data").value()))
            EXPECT_TRUE(font.chars.count(c)) << "font_qq lacks " << hex(c) << " of setting " << id;
    }
    // Guards the loop above: if a row were gone or its id changed, its characters would go
    // unchecked and nothing else would fail.
    EXPECT_EQ(rows, 2);
}
