#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tests/assets/PackReader.h"

// When the battle's hits land comes from the art: the frame counts and rates
// of the generated sheets and the hit frames the unit tables name. A change
// of art that changes play fails here.
namespace {

struct Timing {
    const char* pack;
    const char* sheet;
    const char* anim;
    int frames;
    std::vector<int> hitFrames;  // the table's atkTrigger; each must be a frame of the animation
};

const Timing kTimings[] = {
    {"soldier", "hero1", "attack", 31, {7, 20, 30}},
    {"soldier", "hero2", "attack", 31, {7, 20, 30}},
    {"soldier", "hero3", "attack", 31, {7, 20, 30}},
    {"soldier", "qiangbing", "attack", 6, {1}},
    {"soldier", "qiangbing2", "attack", 6, {1}},
    {"soldier", "gongbing", "attack", 16, {12}},
    {"soldier", "gongbing2", "attack", 16, {12}},
    {"soldier", "dunbing", "attack", 16, {12}},
    {"soldier", "dunbing2", "attack", 16, {12}},
    {"soldier", "xuchu", "attack", 10, {1, 7}},
    {"soldier", "xiahoudun", "attack", 11, {2, 4, 8}},
    {"soldier", "zhangliao", "attack", 12, {3, 9}},
    {"soldier", "lvbu", "attack", 46, {6, 15, 35, 43}},
    {"soldier", "tower2", "fire", 10, {}},
    {"weapon1", "weapon1", "attack", 31, {7, 20, 30}},
    {"effect", "knifeLight", "attack", 6, {}},
    {"battle", "blood", "splash", 0, {}},  // any length: the splash hides itself when it ends
    // Skill lengths that are game rules: the ultimate's freeze, Phoenix's burn
    // rate, the spear ring's and the heal's length, the thunder that must
    // outlast its 1 s charge and strike at frame 30, the arrow loosed at frame 8,
    // and the HUD's cool-down cover.
    {"effect", "ultimateSkill", "store", 10, {}},
    {"effect", "fireball", "burn", 25, {}},
    {"effect", "spears", "loop", 12, {}},
    {"effect", "waterDragon", "heal", 20, {}},
    {"effect", "thunder", "loop", 31, {30}},
    {"effect", "penetrateArrow", "ready", 10, {8}},
    {"battle", "cd", "cover", 37, {}},
};

class BattleArtTiming : public ::testing::TestWithParam<Timing> {};

TEST_P(BattleArtTiming, FramesRateAndHitFramesStay) {
    const Timing& t = GetParam();
    const std::filesystem::path dir = SG_ASSET_DIR;
    if (!std::filesystem::exists(dir / "asset-list.json")) GTEST_SKIP() << "no generated packs";
    PackReader reader(dir);
    const PackReader::Sheet sheet = reader.sheet(t.pack, t.sheet);
    ASSERT_TRUE(sheet.anims.count(t.anim)) << t.sheet << " has no " << t.anim;
    const int count = static_cast<int>(sheet.anims.at(t.anim).size());
    if (t.frames > 0) {
        EXPECT_EQ(count, t.frames);
    } else {
        EXPECT_GT(count, 0);
    }
    for (int f : t.hitFrames) EXPECT_LT(f, count) << "hit frame " << f << " is past the animation";

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir / t.pack / (std::string(t.sheet) + ".xml")).c_str()));
    EXPECT_EQ(doc.document_element().attribute("frameRate").as_double(), 25) << t.sheet;
}

INSTANTIATE_TEST_SUITE_P(Sheets, BattleArtTiming, ::testing::ValuesIn(kTimings),
                         [](const ::testing::TestParamInfo<Timing>& i) {
                             return std::string(i.param.sheet) + "_" + i.param.anim;
                         });

}  // namespace
