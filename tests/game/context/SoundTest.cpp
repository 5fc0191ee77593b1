/*
 * Checks which pack a sound is taken from, how many one-shots may overlap, what muting does and
 * that background music holds a single playback. A recording backend stands in for a real device,
 * so the tests read back a list of play, stop and volume events. Time comes from a simulated clock
 * shared by the backend and the audio front end, and it moves only when a test advances it.
 * SoundManager keeps its packs in statics, so the fixture fills them before each test and clears
 * them afterwards, and a test changes screen by assigning another pack.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/services/AssetPack.h"
#include "engine/services/Audio.h"
#include "engine/services/RecordingAudio.h"
#include "game/GameContext.h"
#include "game/SoundManager.h"

namespace {

const std::string kShippedCfg = std::string(SG_SOURCE_ROOT) + "/assets/common/cfg";
// The explicit length of 12 keeps the four NUL bytes and the WAVE tag; built from the bare
// literal, the string would end after RIFF.
const std::string kWav = std::string("RIFF\0\0\0\0WAVE", 12);

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        // Audio has to be installed before the first pack() call, because pack() decodes its
        // sounds through this pointer.
        audio = &engine::Audio::install(std::make_unique<engine::RecordingAudio>(&clock));
        audio->setClock(&clock);
        common = pack("common", {"buttonclick"});
        menu = pack("menu", {"sound/homeBg", "buttonclick"});
        battle = pack("battle", {"sounds/win", "sounds/bgmusicboss", "sounds/e004"});
        SoundManager::commonPack = common;
        SoundManager::pack = menu;
    }
    void TearDown() override {
        // These statics outlive the fixture, so without the resets the next test would start with
        // this test's packs.
        SoundManager::pack.reset();
        SoundManager::commonPack.reset();
        engine::Audio::shutdown();
    }

    std::shared_ptr<engine::AssetPack> pack(const std::string& name, std::initializer_list<const char*> sounds) {
        auto p = std::make_shared<engine::AssetPack>(name);
        // Each sound is named after its pack so a test can see where it came from.
        for (const char* s : sounds) p->addSound(s, audio->decode(name + ":" + s, kWav));
        return p;
    }

    // The downcast holds because SetUp installs a RecordingAudio as the backend.
    engine::RecordingAudio& rec() { return static_cast<engine::RecordingAudio&>(audio->backend()); }
    // Flattens the event log into strings that compare in one step: a looped play becomes "play
    // menu:sound/homeBg loop", and an event without a sound name is just its action, such as
    // "stop".
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (const auto& e : static_cast<engine::RecordingAudio&>(audio->backend()).events) {
            out.push_back(e.action + (e.sound.empty() ? "" : " " + e.sound) + (e.loop ? " loop" : ""));
        }
        return out;
    }

    engine::SimClock clock;
    engine::Audio* audio = nullptr;
    std::shared_ptr<engine::AssetPack> common, menu, battle;
};

TEST_F(Sound, ClickComesFromTheCommonPackOnEveryScreen) {
    // The null entry stands for a moment with no current pack; the click must still start then, so
    // it cannot depend on SoundManager::pack.
    for (const auto& current : {menu, battle, std::shared_ptr<engine::AssetPack>()}) {
        SoundManager::pack = current;
        const engine::Playback click = SoundManager::playSound("buttonclick");
        ASSERT_TRUE(click);
        EXPECT_FALSE(click.looping());
    }
    EXPECT_EQ(rec().played(), (std::vector<std::string>(3, "common:buttonclick")));
}

TEST_F(Sound, OtherSoundsComeFromTheCurrentPack) {
    // The returned Playback is a temporary that dies at the end of this statement. For a loop that
    // means a stop, which is the "stop" in the event list below; the one-shot e004 is dropped the
    // same way but leaves no stop.
    EXPECT_TRUE(SoundManager::playSound("sound/homeBg", true).looping());
    SoundManager::pack = battle;
    // The battle pack holds no menu music, and most skills have no sound.
    EXPECT_FALSE(SoundManager::playSound("sound/homeBg", true));
    EXPECT_FALSE(SoundManager::playSound("sounds/e111"));
    EXPECT_TRUE(SoundManager::playSound("sounds/e004"));
    // A released pack plays nothing.
    battle->release();
    EXPECT_FALSE(SoundManager::playSound("sounds/win"));
    SoundManager::commonPack.reset();
    EXPECT_FALSE(SoundManager::playSound("buttonclick"));
    // The loop nobody held was stopped at once.
    EXPECT_EQ(actions(), (std::vector<std::string>{"play menu:sound/homeBg loop", "stop", "play battle:sounds/e004"}));
}

TEST_F(Sound, OneShotsOfANameAreHeldToTheVoiceLimitButMusicIsNot) {
    SoundManager::pack = battle;
    const engine::VoiceLimit limit = SoundManager::voiceLimit;
    ASSERT_GT(limit.maxVoices, 0);
    ASSERT_GT(limit.minIntervalMs, 0);
    // Blows every frame: the interval lets some through, the voices cap them.
    int started = 0;
    // Sixty steps of 1000/60 ms put the last attempt at about 983 ms, just before the first
    // one-second voice ends. No voice is freed during the loop, so the count settles exactly at
    // maxVoices.
    for (int frame = 0; frame < 60; ++frame) {
        if (SoundManager::playSound("sounds/e004")) ++started;
        clock.advance(1000.0 / 60);
    }
    EXPECT_EQ(started, limit.maxVoices) << "each lasts a second, so the voices fill up";
    // Another name, the click and a music loop start all the same.
    EXPECT_TRUE(SoundManager::playSound("sounds/win"));
    // The clock stands still here, so twice the voice limit at one instant shows that the click is
    // exempt from both the cap and the minimum interval.
    for (int i = 0; i < 2 * limit.maxVoices; ++i) EXPECT_TRUE(SoundManager::playSound("buttonclick"));
    EXPECT_TRUE(SoundManager::playSound("sounds/bgmusicboss", true));
    EXPECT_TRUE(SoundManager::playSound("sounds/bgmusicboss", true));
}

TEST_F(Sound, MuteSilencesWithoutStoppingMusic) {
    // The argument reads as "sound on": false sets the volume to 0 and true brings it back to 1.
    SoundManager::mute(false);
    EXPECT_EQ(audio->volume(), 0);
    const engine::Playback music = SoundManager::playSound("sound/homeBg", true);
    ASSERT_TRUE(music);
    SoundManager::mute(true);
    EXPECT_EQ(audio->volume(), 1);
    EXPECT_TRUE(music.playing());
    const auto& events = rec().events;
    // Exactly three events means that neither mute call added a stop or restarted the music.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].action, "volume");
    EXPECT_EQ(events[0].volume, 0);
    EXPECT_EQ(events[1].action, "play");
    EXPECT_EQ(events[2].action, "volume");
    EXPECT_EQ(events[2].volume, 1);
}

TEST_F(Sound, BackgroundMusicKeepsOnePlayback) {
    const auto ctx = GameContext::tablesOnly(kShippedCfg);
    ctx->playBackgroundMusic("sound/homeBg");
    // This handle is still held when the track is replaced, so playing() turning false below
    // proves an explicit stop and not merely a dropped handle.
    const engine::Playback first = ctx->backgroundMusic();
    ASSERT_TRUE(first.playing());
    EXPECT_TRUE(first.looping());

    // A second track replaces the first instead of leaving it looping unheld.
    SoundManager::pack = battle;
    ctx->playBackgroundMusic("sounds/bgmusicboss");
    EXPECT_FALSE(first.playing());
    const engine::Playback second = ctx->backgroundMusic();
    EXPECT_TRUE(second.playing());

    // A name the pack lacks stops the old music and holds none.
    ctx->playBackgroundMusic("sound/homeBg");
    EXPECT_FALSE(second.playing());
    EXPECT_FALSE(ctx->backgroundMusic());

    SoundManager::pack = menu;
    ctx->playBackgroundMusic("sound/homeBg");
    const engine::Playback third = ctx->backgroundMusic();
    ctx->playBackgroundMusic("");
    EXPECT_FALSE(third.playing());
    EXPECT_FALSE(ctx->backgroundMusic());
    ctx->playBackgroundMusic("");  // nothing to stop
    EXPECT_EQ(audio->activeCount(), 0u);
    // Each play is paired with one stop; the second empty-name call must add no event.
    EXPECT_EQ(actions(), (std::vector<std::string>{"play menu:sound/homeBg loop", "stop",
                                                   "play battle:sounds/bgmusicboss loop", "stop",
                                                   "play menu:sound/homeBg loop", "stop"}));
}

}  // namespace
