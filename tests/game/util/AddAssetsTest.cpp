/*
 * Checks how a "pack/prefix" path is turned into manifest entries. The fixture installs a small
 * list parsed from JSON through a static Utils call, and each test then passes an empty manifest
 * to AddAssets and inspects what was added. Paths that match no file add nothing, while a path
 * whose pack is unknown throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/AssetError.h"
#include "game/util/Utils.h"

namespace {

const char* kList = R"({
  "soldier": [
    {"name": "qiangbing.png", "bytes": 10, "md5": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    {"name": "qiangbing.xml", "bytes": 2, "md5": "abababababababababababababababab"},
    {"name": "qiangbing2.png", "bytes": 11, "md5": "acacacacacacacacacacacacacacacac"},
    {"name": "qiangbing2.xml", "bytes": 3, "md5": "adadadadadadadadadadadadadadadad"},
    {"name": "gongbing.png", "bytes": 12, "md5": "aeaeaeaeaeaeaeaeaeaeaeaeaeaeaeae"}
  ],
  "effect": [
    {"name": "poison.png", "bytes": 5, "md5": "b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0"},
    {"name": "poison.xml", "bytes": 1, "md5": "b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1"}
  ],
  "common": [
    {"name": "sounds/win.mp3", "bytes": 7, "md5": "c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0"},
    {"name": "cfg/setting.xml", "bytes": 8, "md5": "c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1"}
  ]
})";

struct AddAssets : ::testing::Test {
    // AddAssets takes no list argument, so the list has to be installed before each test body
    // runs.
    void SetUp() override { Utils::useAssetList(engine::AssetList::parse(kList, "fixture list", "/tmp/assets")); }
};

std::vector<std::string> names(const engine::Manifest& m) {
    std::vector<std::string> out;
    for (auto& e : m.entries()) out.push_back(e.name);
    return out;
}

TEST_F(AddAssets, PrefixTakesEveryFileThatStartsWithIt) {
    struct Case {
        const char* path;
        std::vector<std::string> expected;
    };
    // A .png entry loses its extension and an .xml entry keeps it, so an image and its description
    // never share a name. "effect/poison1" is longer than any name in the pack and matches
    // nothing, while a bare "common" takes the whole pack.
    const Case cases[] = {
        {"soldier/qiangbing", {"qiangbing", "qiangbing.xml", "qiangbing2", "qiangbing2.xml"}},
        {"effect/poison1", {}},
        {"effect/poison", {"poison", "poison.xml"}},
        {"soldier/gongbing/extra", {"gongbing"}},  // further pieces are ignored
        {"common", {"sounds/win", "cfg/setting.xml"}},
        {"soldier/Qiangbing", {}},  // case-sensitive
    };
    for (const Case& c : cases) {
        engine::Manifest m;
        Utils::AddAssets(m, c.path);
        EXPECT_EQ(names(m), c.expected) << c.path;
    }
}

TEST_F(AddAssets, EntriesCarryAddressSizeAndKind) {
    engine::Manifest m;
    Utils::AddAssets(m, "common/sounds");
    ASSERT_EQ(m.entries().size(), 1u);
    // The address is pack, slash, file name, then the md5 as the v parameter, so changed content
    // gets a new address.
    EXPECT_EQ(m.entries()[0].address, "common/sounds/win.mp3?v=c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0");
    EXPECT_EQ(m.entries()[0].bytes, 7);
    EXPECT_EQ(m.entries()[0].kind, engine::AssetKind::Mp3);
    // The upper-case extension still counts as JPEG, although path prefixes are case-sensitive.
    EXPECT_EQ(Utils::inferFormat("map2/SkyView.JPG"), engine::AssetKind::Jpeg);
    EXPECT_EQ(Utils::inferFormat("fonts/chinese1.fnt"), engine::AssetKind::Data);
}

TEST_F(AddAssets, MissingPackFailsNamingIt) {
    engine::Manifest m;
    try {
        Utils::AddAssets(m, "weapon9/weapon1");
        FAIL();
    } catch (const engine::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Missing asset pack"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("weapon9"), std::string::npos);
    }
}

}  // namespace
