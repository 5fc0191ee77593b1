/*
 * Pins down which art and sound files a battle asks for, and in which order. Each test sets a
 * loadout on a tables-only context, lets collectBattleManifest read the gate's rows and compares
 * the resulting paths. The list runs from the common battle pack through the map, the gate's units
 * and their effects to the heroes and the loadout's own art. File names are matched against a
 * fixture asset list, while the rows come from the shipped tables or from a deliberately broken
 * set. Collecting also sets curMapVo and stageTalkXml on the context.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/services/AssetList.h"
#include "engine/services/Manifest.h"
#include "game/GameContext.h"
#include "game/util/Utils.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/TollgateVo.h"
#include "game/vo/WeaponVo.h"

namespace {

using Paths = std::vector<std::string>;

const std::string kShippedCfg = std::string(SG_SOURCE_ROOT) + "/assets/common/cfg";
const std::string kFixtures = std::string(SG_FIXTURE_DIR) + "/context";

// A sheet is an image plus the XML beside it, image first; the comparisons depend on that order.
Paths sheet(const std::string& pack, const std::string& name) {
    return {pack + "/" + name + ".png", pack + "/" + name + ".xml"};
}

// Keeps order and repeats, since the manifest is compared entry by entry and does repeat art.
Paths join(std::initializer_list<Paths> parts) {
    Paths all;
    for (const Paths& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Paths pathsOf(const engine::Manifest& manifest) {
    Paths paths;
    for (const auto& e : manifest.entries()) paths.push_back(engine::Manifest::pathOf(e.address));
    return paths;
}

// Sixteen paths, three sheets and ten sounds, that open the manifest whatever the gate. Tests use
// its size as the index where the gate's own art begins.
const Paths kBattlePack = join({sheet("battle", "battleUI"), sheet("battle", "blood"), sheet("battle", "cd"),
                                {"battle/sounds/battlestart.mp3", "battle/sounds/bgmusicboss.mp3",
                                 "battle/sounds/bgmusicnormal.mp3", "battle/sounds/bossdie.mp3",
                                 "battle/sounds/buildgethit.mp3", "battle/sounds/e002.mp3", "battle/sounds/e004.mp3",
                                 "battle/sounds/gethit.mp3", "battle/sounds/heroattack.mp3", "battle/sounds/win.mp3"}});
// All three hero sheets are expected whichever hero is equipped. The first path also serves as the
// marker between the gate's art and the loadout's.
const Paths kHeroes = join({sheet("soldier", "hero1"), sheet("soldier", "hero2"), sheet("soldier", "hero3")});

class BattleManifest : public ::testing::Test {
protected:
    void SetUp() override {
        // The asset list is shared state in Utils, so it has to be in place before a manifest is
        // collected; names are resolved to files through it.
        Utils::useAssetList(engine::AssetList::load(kFixtures));
        ctx = GameContext::tablesOnly(kShippedCfg);
    }

    // The loadout the save would give: hero, weapon, carried soldiers and skills ("" for none).
    void equip(const std::string& hero, const std::string& weapon, const std::string& soldier1,
               const std::string& soldier2, const std::string& skill1, const std::string& skill2) {
        // All six fields are written on every call, with null for an empty id, so one context can
        // be reused for several loadouts without anything left from the one before.
        ctx->heroVo = ctx->getObjectData("hero", hero, 1);
        ctx->weaponVo = weapon.empty() ? nullptr : std::dynamic_pointer_cast<WeaponVo>(ctx->getObjectData("weapon", weapon, 1));
        ctx->soldier1Vo = soldier1.empty() ? nullptr : ctx->getObjectData("soldier", soldier1, 1);
        ctx->soldier2Vo = soldier2.empty() ? nullptr : ctx->getObjectData("soldier", soldier2, 1);
        ctx->skill1Vo = skill1.empty() ? nullptr : ctx->getSkillData(skill1, 1);
        ctx->skill2Vo = skill2.empty() ? nullptr : ctx->getSkillData(skill2, 1);
        // A fatal assertion here leaves equip, not the calling test. The weapon check also catches
        // a row that exists but is not a WeaponVo, as the cast then gives null.
        ASSERT_NE(ctx->heroVo, nullptr);
        ASSERT_EQ(weapon.empty(), ctx->weaponVo == nullptr);
    }

    // What follows the gate's own art: the heroes on.
    static Paths tail(const Paths& all) {
        // Without the hero marker the result is empty, and the comparison with the expected tail
        // fails.
        const auto from = std::find(all.begin(), all.end(), kHeroes.front());
        return Paths(from, all.end());
    }

    std::unique_ptr<GameContext> ctx;
};

TEST_F(BattleManifest, GateOneWithTheStartingLoadout) {
    equip("h001", "w001", "s001", "", "e004", "");
    const engine::Manifest manifest = ctx->collectBattleManifest(1);

    const Paths lancers = join({sheet("soldier", "qiangbing"), sheet("soldier", "qiangbing2")});
    // Repeats are expected on purpose: each placed unit adds its sheets again, so five s004 give
    // the two lancer sheets five times, and qiangbing2 returns once more for the carried s001.
    const Paths expected = join({
        kBattlePack,
        {"map/map2/DistantView.png", "map/map2/MapView.png", "map/map2/SkyView.jpg"},
        lancers, lancers, lancers, lancers, lancers,  // s004 placed five times
        sheet("soldier", "lvbu"),                     // h005 and the art of e111, e112
        sheet("effect", "chant"), sheet("effect", "fireball"), sheet("effect", "ice"),
        sheet("soldier", "castle1"), sheet("soldier", "castle2"),
        kHeroes,
        sheet("soldier", "qiangbing2"),  // carried s001
        sheet("effect", "knifeLight"),
        sheet("weapon1", "weapon1"),  // w001 of h001
        sheet("effect", "cyclone"),   // carried e004
        sheet("effect", "ultimateSkill"),
    });
    EXPECT_EQ(pathsOf(manifest), expected);

    ASSERT_NE(ctx->curMapVo, nullptr);
    EXPECT_EQ(ctx->curMapVo->src, "map2");
    EXPECT_EQ(ctx->curMapVo->itemArr.size(), 8u);
    ASSERT_TRUE(ctx->stageTalkXml.has_value());
    EXPECT_EQ(ctx->stageTalkXml->element(), ctx->getXML("stageTalk")->element());

    // Entries are named as the battle fetches them.
    const auto& first = manifest.entries().front();
    EXPECT_EQ(first.name, "battleUI");
    // Searches by address because the pack folder is part of it; rfind with position 0 tests for a
    // prefix. The name drops both folder and extension, which is how the battle asks for the
    // sheet.
    const auto weapon = std::find_if(manifest.entries().begin(), manifest.entries().end(),
                                     [](const auto& e) { return e.address.rfind("weapon1/", 0) == 0; });
    ASSERT_NE(weapon, manifest.entries().end());
    EXPECT_EQ(weapon->name, "weapon1");
}

TEST_F(BattleManifest, LoadoutDecidesTheTail) {
    struct Case {
        const char* what;
        const char* hero;
        const char* weapon;
        const char* soldier1;
        const char* soldier2;
        const char* skill1;
        const char* skill2;
        Paths tail;
    };
    // The rows fix the order after the heroes: first soldier, second soldier, knifeLight, weapon,
    // first skill, second skill, ultimateSkill. Where a weapon's folder and file differ, as in
    // weapon2/weapon3, both are pinned. In the last row e007 and e001 each bring vertigo, so it is
    // listed twice.
    const Case cases[] = {
        {"nothing carried, no weapon", "h001", "", "", "", "", "",
         join({kHeroes, sheet("effect", "knifeLight"), sheet("effect", "ultimateSkill")})},
        {"h012 with w003", "h012", "w003", "", "", "", "",
         join({kHeroes, sheet("effect", "knifeLight"), sheet("weapon2", "weapon3"), sheet("effect", "ultimateSkill")})},
        {"h013 with w005", "h013", "w005", "", "", "", "",
         join({kHeroes, sheet("effect", "knifeLight"), sheet("weapon3", "weapon5"), sheet("effect", "ultimateSkill")})},
        {"two soldiers and two skills", "h001", "w002", "s003", "s002", "e007", "e001",
         join({kHeroes, sheet("soldier", "dunbing"), sheet("soldier", "dunbing2"), sheet("soldier", "gongbing"),
               sheet("soldier", "gongbing2"), sheet("effect", "knifeLight"), sheet("weapon1", "weapon2"),
               sheet("effect", "spears"), sheet("effect", "vertigo"), sheet("effect", "thunder"),
               sheet("effect", "vertigo"), sheet("effect", "ultimateSkill")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        equip(c.hero, c.weapon, c.soldier1, c.soldier2, c.skill1, c.skill2);
        const Paths all = pathsOf(ctx->collectBattleManifest(1));
        EXPECT_EQ(tail(all), c.tail);
        // This form of std::equal takes its length from kBattlePack, so the manifest has to hold
        // at least sixteen paths.
        EXPECT_TRUE(std::equal(kBattlePack.begin(), kBattlePack.end(), all.begin()));
    }
}

TEST_F(BattleManifest, GeneralXuchuBringsPoisonOnly) {
    equip("h001", "", "", "", "", "");
    const Paths all = pathsOf(ctx->collectBattleManifest(3));
    EXPECT_EQ(ctx->curMapVo->src, "map3");
    // The slice starts after the battle pack and ends before the first hero sheet, so a match in
    // it must come from the gate rather than the loadout.
    const Paths gateArt(all.begin() + static_cast<long>(kBattlePack.size()),
                        std::find(all.begin(), all.end(), kHeroes.front()));
    // h002's special skill e003 names poison and poison1; the second matches no file.
    const auto xuchu = std::find(gateArt.begin(), gateArt.end(), "soldier/xuchu.png");
    ASSERT_NE(xuchu, gateArt.end());
    EXPECT_EQ(Paths(xuchu, xuchu + 4), join({sheet("soldier", "xuchu"), sheet("effect", "poison")}));
    for (const std::string& p : all) EXPECT_EQ(p.find("poison1"), std::string::npos) << p;
}

// Units without a row, a general without special skills, a skill id without a
// row and rows with blank art add nothing (a blank name must not take a whole pack).
TEST_F(BattleManifest, MissingRowsAndBlankArtAddNothing) {
    // Hides the fixture's context, which reads the shipped tables. No loadout is set on this one,
    // so what follows the gate's art is the part that does not depend on equipment: heroes,
    // knifeLight and ultimateSkill.
    const auto ctx = GameContext::tablesOnly(kFixtures + "/broken-cfg");
    const Paths all = pathsOf(ctx->collectBattleManifest(3));
    EXPECT_EQ(all, join({kBattlePack, {"map/map3/DistantView.png", "map/map3/MapView.png", "map/map3/SkyView.jpg"},
                         sheet("soldier", "xuchu"), sheet("soldier", "lvbu"), kHeroes, sheet("effect", "knifeLight"),
                         sheet("effect", "ultimateSkill")}));
}

TEST_F(BattleManifest, EveryGateCollects) {
    equip("h001", "w001", "s001", "s002", "e004", "e005");
    for (int gate = 1; gate <= 20; ++gate) {
        SCOPED_TRACE(gate);
        const Paths all = pathsOf(ctx->collectBattleManifest(gate));
        EXPECT_EQ(ctx->curMapVo->gateID, std::to_string(gate));
        // Index 16, the first path after the battle pack, has to be the map's DistantView, in the
        // folder named by the gate's src.
        EXPECT_EQ(all[kBattlePack.size()], "map/" + ctx->curMapVo->src + "/DistantView.png");
        EXPECT_EQ(all.back(), "effect/ultimateSkill.xml");
    }
    // Gate 21 is one past the last row; it must throw rather than give a manifest without a map.
    EXPECT_THROW(ctx->collectBattleManifest(21), GameContext::MissingRowError);
}

}  // namespace
