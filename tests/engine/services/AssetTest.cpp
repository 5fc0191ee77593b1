/*
 * Checks how asset lists become manifests, how a loader turns a manifest into a pack, and how that
 * pack hands out and frees its contents. A list is read from JSON, a manifest picks entries from
 * it, and loading then advances only when the driver is stepped. Results come back through
 * callbacks tied to a scope, and cutting or destroying that scope ends them. The tests therefore
 * start a load, step the driver for some turns, and look at what was recorded. Audio is a global
 * that is installed before and shut down after each test that uses the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/services/AssetError.h"
#include "engine/services/AssetList.h"
#include "engine/services/Audio.h"
#include "engine/services/Loader.h"
#include "engine/services/Manifest.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAudio.h"

using namespace engine;

namespace {

// SG_FIXTURE_DIR has to be defined by the build as a string literal.
const std::string kAssets = std::string(SG_FIXTURE_DIR) + "/services/assets";

// Turns a throw into text that can be searched. Only AssetError is caught, so any other exception
// still fails the test, and the fallback text makes a search fail when nothing was thrown.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no error)";
}

// Records what a load reports. The callbacks hold its address, so it must stay in place while the
// load can still call back; the tests declare it before the scope, which is then destroyed first.
struct Load {
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::shared_ptr<AssetPack> pack;
    int completions = 0;
    std::vector<std::string> errors;

    Loader::Callbacks callbacks() {
        return {[this](std::int64_t l, std::int64_t t) { progress.emplace_back(l, t); },
                [this](std::shared_ptr<AssetPack> p) {
                    pack = std::move(p);
                    ++completions;
                },
                [this](const std::string& name, const std::string&) { errors.push_back(name); }};
    }
};

class AssetTest : public ::testing::Test {
protected:
    // The cast is valid because the recording backend was handed to install on the same line.
    void SetUp() override {
        setLogQuiet(true);
        audio = static_cast<RecordingAudio*>(&Audio::install(std::make_unique<RecordingAudio>()).backend());
    }
    void TearDown() override {
        Audio::shutdown();
        setLogQuiet(false);
    }
    // Declared before the loader, so it is built first and destroyed last. Each step is one turn
    // of the loader's work.
    Driver driver;
    RecordingAudio* audio = nullptr;
    // Read while the fixture is constructed, before SetUp, so a broken fixture list fails the test
    // before its body runs.
    AssetList list = AssetList::load(kAssets);
    Loader loader{kAssets};
};

}  // namespace

// The extension is taken without regard to case and only from the last path part: dir.png/readme
// has none. Media names lose their last extension, so a.b.png becomes a.b. Data files keep the
// full name, which keeps menu2.xml apart from menu2.png.
TEST(AssetKind, KindsAndNamesByExtension) {
    struct Case {
        const char* file;
        AssetKind kind;
        const char* name;
    } cases[] = {
        {"menu2.png", AssetKind::Png, "menu2"},
        {"menu2.xml", AssetKind::Data, "menu2.xml"},
        {"sounds/win.mp3", AssetKind::Mp3, "sounds/win"},
        {"map2/SkyView.JPG", AssetKind::Jpeg, "map2/SkyView"},
        {"a.jpeg", AssetKind::Jpeg, "a"},
        {"x.gif", AssetKind::Gif, "x"},
        {"x.jxr", AssetKind::JpegXr, "x"},
        {"x.wdp", AssetKind::JpegXr, "x"},
        {"x.webp", AssetKind::Webp, "x"},
        {"x.dds", AssetKind::Dds, "x"},
        {"x.pvr", AssetKind::Pvr, "x"},
        {"x.pkm", AssetKind::Pkm, "x"},
        {"x.m4a", AssetKind::M4a, "x"},
        {"x.ogg", AssetKind::Ogg, "x"},
        {"x.opus", AssetKind::Opus, "x"},
        {"x.Wav", AssetKind::Wav, "x"},
        {"fonts/chinese1.fnt", AssetKind::Data, "fonts/chinese1.fnt"},
        {"a.b.png", AssetKind::Png, "a.b"},
        {"dir.png/readme", AssetKind::Data, "dir.png/readme"},
        {"noext", AssetKind::Data, "noext"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(inferKind(c.file), c.kind) << c.file;
        EXPECT_EQ(assetNameOf(c.file), c.name) << c.file;
    }
}

TEST_F(AssetTest, WholePackManifestAndMissingPack) {
    Manifest m = Manifest::fromPack(list, "alpha");
    EXPECT_EQ(m.base(), "assets");
    EXPECT_EQ(m.label(), "alpha");
    ASSERT_EQ(m.entries().size(), 5u);
    const auto& e = m.entries()[2];
    EXPECT_EQ(e.name, "sounds/beep");
    // The address is pack, file and then the checksum as a version, so it changes whenever the
    // file's content does.
    EXPECT_EQ(e.address, "alpha/sounds/beep.mp3?v=" + list.files("alpha")[2].md5);
    EXPECT_EQ(e.bytes, list.files("alpha")[2].bytes);
    EXPECT_EQ(e.kind, AssetKind::Mp3);

    const std::string err = errorOf([&] { Manifest::fromPack(list, "weapon9"); });
    EXPECT_NE(err.find("Missing asset pack"), std::string::npos) << err;
    EXPECT_NE(err.find("weapon9"), std::string::npos) << err;

    Manifest prefixed;
    prefixed.addPack(list, "alpha", "ui/");
    // A prefix that matches nothing adds nothing and is no error, unlike a pack name that is not
    // in the list.
    prefixed.addPack(list, "alpha", "nothing-starts-so");
    ASSERT_EQ(prefixed.entries().size(), 1u);
    EXPECT_EQ(prefixed.entries()[0].name, "ui/blue");
}

// Each message must name the list as well as the problem. The value 2e322 is past the largest
// double, about 1.8e308, so it is refused as a JSON error before the check on bytes.
TEST(AssetListFile, BrokenListsAreNamed) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({"p":[{"name":"a.png","bytes":1}]})", "md5"},
        {R"({"p":[{"name":"a.png","bytes":-1,"md5":"d41d8cd98f00b204e9800998ecf8427e"}]})", "bytes"},
        {R"({"p":[{"name":"../up.png","bytes":1,"md5":"d41d8cd98f00b204e9800998ecf8427e"}]})", "bad file name"},
        {R"({"p":[{"name":"cfg/","bytes":1,"md5":"d41d8cd98f00b204e9800998ecf8427e"}]})", "bad file name"},
        {R"({"p":[{"name":"a.png","bytes":2e322,"md5":"d41d8cd98f00b204e9800998ecf8427e"}]})", "JSON error"},
    };
    for (auto& c : cases) {
        const std::string err = errorOf([&] { AssetList::parse(c.text, "list.json", "."); });
        EXPECT_NE(err.find("list.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    // Given a folder, load looks for asset-list.json in it and reports the full path.
    EXPECT_NE(errorOf([] { AssetList::load("/nonexistent"); }).find("/nonexistent/asset-list.json"),
              std::string::npos);
}

TEST_F(AssetTest, LoadsOnLaterTurnsCountingSharedNamesOnce) {
    // alpha twice, and beta's "red" which shares the asset name "red" with alpha's.
    Manifest m("battle");
    // Entries are counted by name: five from alpha, none from its repeat, and only the notes file
    // from beta, which makes the 6 expected below.
    m.addPack(list, "alpha");
    m.addPack(list, "alpha");
    m.addPack(list, "beta");
    std::int64_t total = 0;
    for (auto& f : list.files("alpha")) total += f.bytes;
    total += list.files("beta")[1].bytes;  // notes.txt; beta's red.png is a second "red"

    Load load;
    Scope owner;
    loader.load(owner, m, load.callbacks());
    // Nothing may be called back from within load itself, so a caller can finish its own setup
    // first.
    EXPECT_TRUE(load.progress.empty());
    EXPECT_EQ(load.completions, 0);
    driver.step(3);
    ASSERT_EQ(load.completions, 1);
    ASSERT_FALSE(load.progress.empty());
    EXPECT_EQ(load.progress.back(), std::make_pair(total, total));
    // The total is fixed from the first report on, so progress never runs against a moving goal.
    for (auto& p : load.progress) EXPECT_EQ(p.second, total);
    EXPECT_TRUE(load.errors.empty());

    AssetPack& pack = *load.pack;
    EXPECT_EQ(pack.name(), "battle");
    EXPECT_EQ(pack.size(), 6u);
    auto red = pack.getTexture("red");
    EXPECT_EQ(red->width(), 3);  // alpha's, the first entry of that name
    EXPECT_EQ(red->height(), 2);
    EXPECT_EQ(pack.getTexture("ui/blue")->width(), 4);
    EXPECT_EQ(pack.getFile("readme"), "plain text\n");
    EXPECT_NE(pack.getFile("cfg/table.xml").find("<rows>"), std::string::npos);
    EXPECT_EQ(pack.getSound("sounds/beep")->name(), "sounds/beep");
    // More turns must not complete the load a second time.
    driver.step(5);
    EXPECT_EQ(load.completions, 1);
}

TEST_F(AssetTest, EmptyManifestCompletesOnTheNextTurn) {
    Load load;
    Scope owner;
    loader.load(owner, Manifest("empty"), load.callbacks());
    EXPECT_EQ(load.completions, 0);
    driver.step();
    EXPECT_EQ(load.completions, 1);
    // Even with nothing to load there is one progress report, 0 of 0, before or with the
    // completion.
    EXPECT_EQ(load.progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}}));
}

// Lookup is by kind as well as name: "red" exists as a texture, yet asking for it as a sound is a
// miss.
TEST_F(AssetTest, MissingAssetsNameTheAssetAndThePack) {
    Load load;
    Scope owner;
    loader.load(owner, Manifest::fromPack(list, "alpha"), load.callbacks());
    driver.step(2);
    ASSERT_TRUE(load.pack);
    struct Case {
        std::function<void()> fetch;
        const char* what;
    } cases[] = {
        {[&] { load.pack->getTexture("menuBg"); }, "texture \"menuBg\""},
        {[&] { load.pack->getSound("red"); }, "sound \"red\""},
        {[&] { load.pack->getFile("cfg/none.xml"); }, "file \"cfg/none.xml\""},
    };
    for (auto& c : cases) {
        const std::string err = errorOf(c.fetch);
        EXPECT_NE(err.find(c.what), std::string::npos) << err;
        EXPECT_NE(err.find("\"alpha\""), std::string::npos) << err;
    }
}

TEST_F(AssetTest, ReleasedPackAnswersMissingAndFreesButPlaybackLivesOn) {
    Load load;
    Scope owner;
    loader.load(owner, Manifest::fromPack(list, "alpha"), load.callbacks());
    driver.step(2);
    ASSERT_TRUE(load.pack);
    // The temporary shared pointer ends with this statement, so afterwards the weak one shows
    // whether anything besides the test still holds the texture.
    std::weak_ptr<Texture> texture = load.pack->getTexture("red");
    // Counted after loading, so it already includes the beep; it may drop only once the playback
    // has let go as well.
    const int soundsBefore = RecordingAudio::liveSounds();
    // Looping, so the sound cannot end by itself before the checks below.
    Playback music = Audio::instance().play(load.pack->getSound("sounds/beep"), true);

    load.pack->release();
    EXPECT_TRUE(texture.expired());
    for (auto fetch : std::vector<std::function<void()>>{[&] { load.pack->getTexture("red"); },
                                                          [&] { load.pack->getSound("sounds/beep"); },
                                                          [&] { load.pack->getFile("readme"); }})
        EXPECT_NE(errorOf(fetch).find("Missing"), std::string::npos);
    EXPECT_EQ(load.pack->size(), 0u);

    // The looping music still has its sound until it is stopped.
    EXPECT_TRUE(music.playing());
    EXPECT_EQ(RecordingAudio::liveSounds(), soundsBefore);
    music.stop();
    EXPECT_EQ(RecordingAudio::liveSounds(), soundsBefore - 1);
}

// A failed file still counts towards progress, which reaches its total. Only the missing
// completion and the error tell that the pack is unusable.
TEST_F(AssetTest, FailedFileIsReportedByNameAndThePackIsNotCompleted) {
    Load load;
    Scope owner;
    loader.load(owner, Manifest::fromPack(list, "broken"), load.callbacks());
    driver.step(3);
    EXPECT_EQ(load.errors, std::vector<std::string>{"bad"});
    EXPECT_EQ(load.completions, 0);
    ASSERT_FALSE(load.progress.empty());
    EXPECT_EQ(load.progress.back().first, load.progress.back().second);
}

TEST_F(AssetTest, FileMissingOnDiskIsReported) {
    Manifest m("gone");
    m.add({"ghost", "alpha/ghost.png?v=0", 10, AssetKind::Png});
    // An address that climbs out of the loader's folder is reported like a missing file. Both
    // errors arrive in manifest order, so the first failure does not stop the second entry from
    // being tried.
    m.add({"escape", "../asset-list.json?v=0", 10, AssetKind::Data});
    Load load;
    Scope owner;
    loader.load(owner, m, load.callbacks());
    driver.step(2);
    EXPECT_EQ(load.errors, (std::vector<std::string>{"ghost", "escape"}));
}

TEST_F(AssetTest, CutOwnerGetsNothing) {
    Load load;
    {
        // Destroyed before the first turn, so even the first progress report must not arrive.
        Scope owner;
        loader.load(owner, Manifest::fromPack(list, "alpha"), load.callbacks());
    }
    driver.step(3);
    EXPECT_TRUE(load.progress.empty());
    EXPECT_EQ(load.completions, 0);

    // Cut from its own progress report: no completion follows.
    Load load2;
    auto owner2 = std::make_unique<Scope>();
    auto cb = load2.callbacks();
    // This runs inside the loader's own turn, so the loader has to notice the cut right after the
    // report returns. The scope object itself stays alive; the completion callback still writes to
    // load2 and would be counted.
    cb.progress = [&](std::int64_t, std::int64_t) { owner2->cut(); };
    loader.load(*owner2, Manifest::fromPack(list, "alpha"), cb);
    driver.step(3);
    EXPECT_EQ(load2.completions, 0);
}

TEST_F(AssetTest, ProgressSpreadsOverTurnsForLargePacks) {
    // Entries above the per-turn budget each take a turn of their own.
    Manifest m("big");
    // The sizes are those declared in the manifest, not those of the short file behind them, and
    // they drive both the budget and the progress. The names differ because entries that share a
    // name count once.
    for (int i = 0; i < 3; ++i)
        m.add({"file" + std::to_string(i), "alpha/readme?v=0", Loader::kWorkPerTurn, AssetKind::Data});
    Load load;
    Scope owner;
    loader.load(owner, m, load.callbacks());
    driver.step(1);
    EXPECT_EQ(load.progress.size(), 1u);
    EXPECT_EQ(load.completions, 0);
    // Three entries take three turns, and the completion comes in the same turn as the last
    // report.
    driver.step(2);
    EXPECT_EQ(load.progress.size(), 3u);
    EXPECT_EQ(load.completions, 1);
    EXPECT_EQ(load.progress[0].first, Loader::kWorkPerTurn);
}
