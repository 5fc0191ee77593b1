/*
 * Builds the game's context over the generated packs without a window and checks what start-up
 * wires together: services, login, fonts, tables, movie factories and sound. The packs are loaded
 * first, since the context takes them ready made. Network answers come from a fake transport, so a
 * test decides when a login is answered and can count the requests sent. Other tests load a
 * battle's art through the manifest the context collects, and leave out one font to see start-up
 * stop.
 */
#include <gtest/gtest.h>

#include "tests/support/ContextWorld.h"
#include "tests/support/GameTestKit.h"

#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/render/BitmapFont.h"
#include "engine/services/AssetError.h"
#include "engine/services/AssetList.h"
#include "engine/services/Audio.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/Http.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/UtilsExtension.h"
#include "engine/services/Loader.h"
#include "engine/services/RecordingAudio.h"
#include "game/GameContext.h"
#include "game/HttpSystem.h"
#include "game/PowerCounter.h"
#include "game/SaveData.h"
#include "game/SoundManager.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/util/Utils.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/TollgateVo.h"
#include "game/vo/WeaponVo.h"

namespace {

// Start-up over the generated packs, headless: load "menu" and "common",
// then build the whole context as the preload screen does.
class FullContext : public gametest::ContextWorld {
protected:
    // Records load errors as failures but still returns the pack, so callers assert on the pointer
    // before using it. The message reads errors.front() only when the check fails, that is, when
    // the list is not empty.
    std::shared_ptr<engine::AssetPack> load(const engine::Manifest& manifest) {
        std::vector<std::string> errors;
        auto pack = gametest::loadManifest(driver, scope, manifest, &errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return pack;
    }
    std::shared_ptr<engine::AssetPack> loadPack(const std::string& name) {
        return load(engine::Manifest::fromPack(Utils::assetList(), name));
    }
};

// With its services the context loads the save, logs in (then syncs once)
// and starts the stamina counter.
TEST_F(FullContext, WiresTheSaveTheLoginAndTheStaminaCounter) {
    auto menu = loadPack("menu");
    auto common = loadPack("common");
    ASSERT_TRUE(menu && common);
    // Requests stay unanswered here until reply() is called with their index, which lets the test
    // look at the state between login and answer.
    auto fake = std::make_shared<engine::FakeTransport>();
    engine::Http::install(fake);
    // The HTTP system is a singleton that outlives a context, so it is made anew before each login
    // and put back at the end.
    HttpSystem::resetSingleton({"http://game.test", std::string(76, 'A')});
    engine::MemoryStore store;
    engine::RecordingAnalytics analytics;
    const std::string dataDir = ::testing::TempDir() + "/context-services";
    std::filesystem::create_directories(dataDir);
    engine::UtilsExtension native(dataDir);
    {
        // Passing the store, analytics and native services is what makes this context load a save
        // and log in; the inner block ends its life before the second part begins.
        GameContext ctx(menu, common, director, {&store, &analytics, &native});
        ASSERT_TRUE(ctx.saveData);
        ASSERT_TRUE(ctx.heroVo);
        EXPECT_EQ(ctx.heroVo->id, "h001");
        ASSERT_TRUE(ctx.powerCounter);
        EXPECT_EQ(ctx.analytics(), &analytics);
        // Asserted, not just expected, because the next lines index into the list.
        ASSERT_EQ(fake->sent().size(), 1u);  // the login by device id
        EXPECT_NE(fake->sent()[0].request.url.find("http://game.test"), std::string::npos);
        fake->reply(0, R"({"out":{"token":"T1","u":"U1"}})");
        // The sync goes out as the driver runs, so it is counted only after a few steps.
        driver.step(2);
        EXPECT_EQ(fake->sent().size(), 2u);  // one sync after the login
    }
    {
        // A context gone before its login answers sends no sync.
        HttpSystem::resetSingleton({"http://game.test", std::string(76, 'A')});
        // A second, empty store, so that this login does not start from the first context's save.
        engine::MemoryStore fresh;
        { GameContext ctx(menu, common, director, {&fresh, &analytics, &native}); }
        // Two requests came from the first context, so the new login is the third and has index 2.
        ASSERT_EQ(fake->sent().size(), 3u);
        fake->reply(2, R"({"out":{"token":"T2","u":"U2"}})");
        driver.step(2);
        // The late answer still completes the login in the singleton, which outlives the context;
        // only the sync is dropped, so the count stays at 3.
        EXPECT_TRUE(HttpSystem::get_singleton().bInit);
        EXPECT_EQ(fake->sent().size(), 3u) << fake->sent().back().request.url;
    }
    // Undone by hand because the singleton and the installed transport are shared by the whole
    // process and would leak into later tests.
    HttpSystem::resetSingleton();
    engine::Http::shutdown();
    std::filesystem::remove_all(dataDir);
}

TEST_F(FullContext, BuildsOverTheGeneratedPacks) {
    auto menu = loadPack("menu");
    auto common = loadPack("common");
    ASSERT_TRUE(menu && common);

    // Built without services, which is enough for the packs, fonts, tables and sounds checked
    // here.
    GameContext ctx(menu, common, director);
    EXPECT_EQ(ctx.pack, menu);
    EXPECT_EQ(ctx.commonPack, common);
    // SoundManager keeps the packs in static members, so building a context also sets where sounds
    // are looked up.
    EXPECT_EQ(SoundManager::pack, menu);
    EXPECT_EQ(SoundManager::commonPack, common);
    EXPECT_EQ(ctx.director, director);
    ASSERT_NE(ctx.packAsset, nullptr);
    ASSERT_NE(ctx.commonPackAsset, nullptr);
    EXPECT_EQ(GameContext::commonUIAsset, ctx.commonPackAsset);
    EXPECT_TRUE(ctx.backHome);
    EXPECT_FALSE(ctx.backButtonEnabled || ctx.backIgnore);

    // Pairs each font's name with the address of the member that should hold it, so a font loaded
    // into the wrong member shows up by name.
    const std::pair<const char*, const GameContext::Font*> fonts[] = {
        {"fonts/Arial", &ctx.Arial},
        {"fonts/heroLevel", &ctx.heroLevelFont},
        {"fonts/chinese2", &ctx.chineseDark},
        {"fonts/starNum", &ctx.rankStarNum},
        {"fonts/font_button", &GameContext::buttonFont},
        {"fonts/font_infoLabel", &ctx.font_infoLabel},
        {"fonts/font_rank_num_Big", &ctx.font_rank_num_Big},
    };
    for (const auto& [name, font] : fonts) {
        // Must stop on null, since the next lines look inside the font.
        ASSERT_NE(*font, nullptr) << name;
        EXPECT_EQ((*font)->name(), name);
        EXPECT_GT((*font)->pageCount(), 0) << name;
    }
    // The tip shown by the home screen's Back is drawable with the toast font.
    for (char32_t c : {U'再', U'按', U'退', U'。'}) EXPECT_NE(ctx.chinese1->glyph(c), nullptr);

    EXPECT_EQ(ctx.xmlMap.size(), 17u);
    EXPECT_EQ(ctx.getPublicTipById("013"), "再按一次返回键退出游戏。");
    EXPECT_EQ(ctx.getRoleName(0, 0), ctx.lastNameArray[0] + ctx.firstNameArray[0]);

    // One factory per current pack: its sheets are parsed once.
    MovieFactory& factory = ctx.packFactory();
    EXPECT_EQ(factory.assetPack, menu);
    // Asking for a symbol parses its sheet into the factory's movies, and the same factory must
    // still hold it on the next call.
    factory.getSymbol("menu2");
    EXPECT_EQ(&ctx.packFactory(), &factory);
    EXPECT_EQ(ctx.packFactory().movies.count("menu2"), 1u);
    // Another current pack must bring a factory with nothing parsed, or art from the old pack
    // would be served for the new one.
    ctx.pack = common;
    EXPECT_EQ(ctx.packFactory().assetPack, common);
    EXPECT_TRUE(ctx.packFactory().movies.empty());
    ctx.pack = menu;

    ctx.playBackgroundMusic("sound/homeBg");
    EXPECT_TRUE(ctx.backgroundMusic().playing());
    ctx.playBackgroundMusic("");
    EXPECT_TRUE(SoundManager::playSound("buttonclick"));
}

TEST_F(FullContext, BattleManifestLoadsFromTheGeneratedPacks) {
    auto common = loadPack("common");
    ASSERT_TRUE(common);
    const auto ctx = GameContext::tablesOnly(common);
    // A context made from tables alone has its hero, weapon, soldier and skill chosen by hand
    // here, as the battle's list of art is collected from these choices.
    ctx->heroVo = ctx->getObjectData("hero", "h012", 1);
    // The cast yields null if the table entry is not a weapon.
    ctx->weaponVo = std::dynamic_pointer_cast<WeaponVo>(ctx->getObjectData("weapon", "w003", 1));
    ctx->soldier1Vo = ctx->getObjectData("soldier", "s003", 1);
    ctx->skill1Vo = ctx->getSkillData("e004", 1);

    auto battle = load(ctx->collectBattleManifest(1));
    ASSERT_TRUE(battle);
    // The battle fetches its art by these names.
    for (const char* name : {"battleUI", "map2/SkyView", "map2/MapView", "map2/DistantView", "qiangbing", "lvbu",
                             "castle1", "hero2", "dunbing", "knifeLight", "weapon3", "cyclone", "ultimateSkill",
                             "fireball", "ice", "chant"}) {
        EXPECT_TRUE(battle->has(name)) << name;
    }
    EXPECT_NE(battle->findSound("sounds/win"), nullptr);
    // Home music and a general who is not in this battle must stay out, so the battle loads just
    // what it needs.
    EXPECT_FALSE(battle->has("sound/homeBg"));
    EXPECT_FALSE(battle->has("xuchu"));

    // Being in the pack is not enough: the sheets must also parse into movies.
    MovieFactory sheets(battle);
    EXPECT_NE(sheets.getMovie("weapon3"), nullptr);
    EXPECT_NE(sheets.getMovie("lvbu"), nullptr);
}

TEST_F(FullContext, AMissingFontStopsStartUpNamingIt) {
    auto menu = loadPack("menu");
    // Copies the whole manifest but for one font. The load itself reports no error, as nothing in
    // the list is missing, so the failure has to come from the context.
    engine::Manifest partial("common");
    const engine::Manifest whole = engine::Manifest::fromPack(Utils::assetList(), "common");
    for (const auto& e : whole.entries()) {
        if (e.name != "fonts/font_qq.fnt") partial.add(e);
    }
    auto common = load(partial);
    ASSERT_TRUE(menu && common);
    try {
        GameContext ctx(menu, common, director);
        // Reached only if the constructor did not throw. FAIL returns from the test rather than
        // throwing, so the catch below does not swallow it.
        FAIL() << "no error";
    } catch (const engine::AssetError& e) {
        // The message must name the file, so that whoever reads it knows what to restore.
        EXPECT_NE(std::string(e.what()).find("fonts/font_qq.fnt"), std::string::npos) << e.what();
    }
}

}  // namespace
