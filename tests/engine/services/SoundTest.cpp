/*
 * Checks how Audio starts, pauses, limits and releases playbacks over three back ends: one that
 * records events, one that reuses its channels and the real mixer on SDL's dummy driver. Most
 * cases go through the SoundTest fixture, which installs an Audio over the recording back end and
 * moves time with the driver's clock, so lengths and waits are exact and nothing sleeps.
 * Expectations are read both from the Playback handles and from the events or channel sets of the
 * back end, which shows whether a call really reached it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/services/Audio.h"
#include "engine/services/MixerAudio.h"
#include "engine/services/RecordingAudio.h"

using namespace engine;

namespace {

// A mono 8-bit WAV at 1000 bytes a second: one byte per millisecond.
std::string wav(int ms) {
    // WAV fields are little-endian, so the lowest byte goes first: 286 in four bytes is 0x1E,
    // 0x01, 0, 0.
    auto le = [](std::uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    const std::uint32_t n = static_cast<std::uint32_t>(ms);
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of format chunk, 8 of data header
    // and n samples, hence 36 + n. The format says PCM, one channel, 1000 samples a second, and
    // 0x80 is silence in unsigned 8-bit sound.
    return "RIFF" + le(36 + n, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(1000, 4) + le(1000, 4) +
           le(1, 2) + le(8, 2) + "data" + le(n, 4) + std::string(n, '\x80');
}

// A static list that a log hook without captures can reach. It outlives each test, so a test that
// reads it has to clear it first.
std::vector<std::string>& warnings() {
    static std::vector<std::string> lines;
    return lines;
}

// Reads a whole fixture as bytes. A file that cannot be opened gives an empty string, not a
// failure here.
std::string fixture(const std::string& rel) {
    std::ifstream in(std::string(SG_FIXTURE_DIR) + "/services/assets/" + rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogQuiet(true);
        // The installed Audio takes over the back end, so audio and rec are borrowed pointers,
        // good until TearDown. The cast holds because a RecordingAudio was just installed.
        audio = &Audio::install(std::make_unique<RecordingAudio>());
        rec = static_cast<RecordingAudio*>(&audio->backend());
        beep = audio->decode("beep", fixture("alpha/sounds/beep.mp3"));
    }
    void TearDown() override {
        // The sound is let go while the Audio that decoded it still stands.
        beep.reset();
        Audio::shutdown();
        setLogQuiet(false);
    }
    // Turns each event into its action and channel, such as "pause 1". An event with a negative
    // channel gives the action alone.
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (auto& e : rec->events) out.push_back(e.action + (e.channel >= 0 ? " " + std::to_string(e.channel) : ""));
        return out;
    }
    Driver driver;
    Audio* audio = nullptr;
    RecordingAudio* rec = nullptr;
    std::shared_ptr<Sound> beep;
};

}  // namespace

TEST_F(SoundTest, PlayOnceOrLoopingPauseResumeStop) {
    Playback once = audio->play(beep);
    Playback loop = audio->play(beep, true);
    ASSERT_TRUE(once && loop);
    EXPECT_FALSE(once.looping());
    EXPECT_TRUE(loop.looping());
    loop.pause();
    // The second pause must change nothing: the list below holds a single "pause 1". The resume
    // after the stop leaves no event either.
    loop.pause();
    EXPECT_TRUE(loop.paused());
    loop.resume();
    loop.stop();
    EXPECT_FALSE(loop.playing());
    loop.resume();  // a stopped playback stays stopped
    // The recording back end ends channel 0 as if the sound had run out, which is why no "stop 0"
    // is expected.
    rec->finish(0);
    EXPECT_FALSE(once.playing());
    EXPECT_EQ(actions(), (std::vector<std::string>{"play 0", "play 1", "pause 1", "resume 1", "stop 1"}));
    EXPECT_TRUE(rec->events[1].loop);
    EXPECT_EQ(audio->activeCount(), 0u);
    EXPECT_FALSE(audio->play(nullptr));
}

TEST_F(SoundTest, HidingTheAppPausesEveryPlaybackAndShowingResumesOnlyTheUnpaused) {
    Playback music = audio->play(beep, true);
    Playback held = audio->play(beep, true);
    held.pause();
    // Drops the events of the setup, so the lists below start at the moment of hiding. Channel 1
    // is already paused by the game and must appear in neither list.
    rec->events.clear();
    driver.app().setHidden(true);
    EXPECT_EQ(actions(), std::vector<std::string>{"pause 0"});
    Playback late = audio->play(beep);  // started while hidden: held until shown
    driver.app().setHidden(false);
    EXPECT_EQ(actions(), (std::vector<std::string>{"pause 0", "play 2", "pause 2", "resume 0", "resume 2"}));
    EXPECT_TRUE(held.paused());
    (void)late;
}

TEST_F(SoundTest, MasterVolumeIsClampedAndKept) {
    // Both ends of the range are tried: 0 is kept as it is and 3 comes down to 1. The back end
    // must be told the clamped value, not the one asked for.
    audio->setVolume(0);
    EXPECT_EQ(audio->volume(), 0);
    audio->setVolume(3);
    EXPECT_EQ(audio->volume(), 1);
    ASSERT_EQ(rec->events.size(), 2u);
    EXPECT_EQ(rec->events[0].volume, 0);
    EXPECT_EQ(rec->events[1].volume, 1);
}

TEST_F(SoundTest, SoundsAreToldByContentNotName) {
    // The same name without an extension fails or works by its bytes alone.
    EXPECT_THROW(audio->decode("sounds/win", "ID4 garbage"), std::runtime_error);
    EXPECT_NO_THROW(audio->decode("sounds/win", fixture("alpha/sounds/beep.mp3")));
}

TEST(MixerAudio, DecodesAndPlaysOnTheDummyDevice) {
    // The driver is chosen through the environment, so this has to come before the mixer opens.
    // Where no driver opens at all, the test is skipped and not failed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string reason;
    auto mixer = MixerAudio::open(reason);
    if (!mixer) GTEST_SKIP() << "no audio driver: " << reason;
    Audio audio(std::move(mixer));
    auto sound = audio.decode("sounds/beep", fixture("alpha/sounds/beep.mp3"));
    EXPECT_THROW(audio.decode("bad", "not a sound"), std::runtime_error);
    Playback p = audio.play(sound, true);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p.playing());
    p.pause();
    EXPECT_TRUE(p.paused());
    p.stop();
    EXPECT_FALSE(p.playing());
}

TEST_F(SoundTest, OneShotEndsAfterItsLengthAndAPauseHoldsIt) {
    const auto click = audio->decode("click", wav(250));
    EXPECT_DOUBLE_EQ(RecordingAudio::lengthMs(*click), 250);
    Playback p = audio->play(click);
    // Only time spent playing counts: 100 ms, then a pause of 5000 that adds nothing, then 149 and
    // 1 reach the 250 ms length exactly.
    driver.clock().advance(100);
    p.pause();
    driver.clock().advance(5000);
    EXPECT_TRUE(p.playing());
    p.resume();
    driver.clock().advance(149);
    EXPECT_TRUE(p.playing());
    driver.clock().advance(1);
    EXPECT_FALSE(p.playing());
    EXPECT_EQ(audio->activeCount(), 0u);
    // A loop runs on whatever its length.
    Playback loop = audio->play(click, true);
    driver.clock().advance(10000);
    EXPECT_TRUE(loop.playing());
}

// Whether a playback still holds its channel once its last handle is gone.
struct ReleaseCase {
    // The name labels the test, the three flags say what is done to the playback before release,
    // and keepsPlaying is the outcome wanted.
    const char* name;
    bool loop, pause, hideApp;
    bool keepsPlaying;
};

class ReleasedPlayback : public SoundTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleasedPlayback, FreesItsChannelUnlessItCanStillEnd) {
    const ReleaseCase& c = GetParam();
    {
        Playback p = audio->play(beep, c.loop);
        Playback copy = p;
        if (c.pause) p.pause();
        if (c.hideApp) driver.app().setHidden(true);
        // Assigning an empty Playback drops one of two handles. The copy goes at the end of the
        // block, and that last release is what decides the channel's fate.
        p = Playback();
        EXPECT_EQ(audio->activeCount(), 1u) << "a copy still holds it";
    }
    EXPECT_EQ(audio->activeCount(), c.keepsPlaying ? 1u : 0u);
    const bool stopped = !rec->events.empty() && rec->events.back().action == "stop";
    EXPECT_EQ(stopped, !c.keepsPlaying);
}

// A one-shot left running will end by itself, and one paused by hiding the app resumes when it is
// shown, so both keep their channels. A loop, or a playback the game paused, could not end once
// nobody holds it, so it is stopped.
INSTANTIATE_TEST_SUITE_P(
    Sound, ReleasedPlayback,
    ::testing::Values(ReleaseCase{"OneShotPlaysOn", false, false, false, true},
                      ReleaseCase{"OneShotHiddenWithTheAppWaitsToResume", false, false, true, true},
                      ReleaseCase{"PausedOneShotIsStopped", false, true, false, false},
                      ReleaseCase{"LoopIsStopped", true, false, false, false},
                      ReleaseCase{"PausedLoopIsStopped", true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A back end that hands out its lowest free channel again, as the mixer does.
class ReusingBackend : public RecordingAudio {
public:
    // Takes the lowest freed channel if there is one, else a new number. After channels 0, 1 and
    // 2, freeing 2 and then 0 makes the next play use 0.
    int play(const Sound& sound, bool loop) override {
        int c = next;
        if (!freed.empty()) {
            c = *freed.begin();
            freed.erase(freed.begin());
        } else {
            ++next;
        }
        busy.insert(c);
        events.push_back({"play", sound.name(), loop, c, 1});
        return c;
    }
    void stop(int channel) override {
        // A stop is recorded only for a busy channel, so a repeated stop leaves no event. The call
        // to end still puts the channel among the free ones.
        if (busy.erase(channel)) events.push_back({"stop", "", false, channel, 1});
        end(channel);
    }
    // The sound on the channel has run out.
    void end(int channel) {
        // The second test covers a channel that stop has already taken out of busy. A number not
        // yet handed out is ignored, and the set absorbs a channel freed twice.
        if (busy.erase(channel) || channel < next) freed.insert(channel);
    }
    bool active(int channel) override {
        // Counted so that a test can measure how often Audio asks, without timing anything.
        ++activeCalls;
        return busy.count(channel) != 0;
    }
    std::set<int> busy, freed;
    int next = 0;
    long activeCalls = 0;
};

TEST(SoundChannels, AChannelTakenAgainEndsItsOldPlayback) {
    Audio audio(std::make_unique<ReusingBackend>());
    auto& rec = static_cast<ReusingBackend&>(audio.backend());
    const auto sound = audio.decode("hit", wav(100));
    Playback old = audio.play(sound);
    ASSERT_TRUE(old.playing());
    rec.end(0);  // its sound ran out, unseen so far
    Playback next = audio.play(sound);
    // Both handles have been given channel 0, so the old one must know it has lost the channel, or
    // this would silence the new sound.
    old.stop();
    EXPECT_FALSE(old.playing());
    EXPECT_TRUE(next.playing()) << "stopping the old playback stopped the sound now on its channel";
    EXPECT_EQ(rec.busy.count(0), 1u);
}

TEST(SoundChannels, AChannelTakenAgainEndsAPlaybackNobodyHolds) {
    // A button's click: the game drops the playback at once, so only the
    // channel's entry keeps it until the channel is handed out again.
    Audio audio(std::make_unique<ReusingBackend>());
    auto& rec = static_cast<ReusingBackend&>(audio.backend());
    const auto sound = audio.decode("click", wav(100));
    audio.play(sound);
    rec.end(0);
    Playback next = audio.play(sound);
    EXPECT_TRUE(next.playing());
    // One and not two: the new playback replaces the entry left on channel 0.
    EXPECT_EQ(audio.activeCount(), 1u);
}

TEST(SoundChannels, ManyPlaysCostLinearTime) {
    // One-shots nobody waits for: each play must not look at all the others.
    Audio audio(std::make_unique<ReusingBackend>());
    auto& rec = static_cast<ReusingBackend&>(audio.backend());
    const auto sound = audio.decode("hit", wav(100));
    constexpr int kPlays = 20000;
    for (int i = 0; i < kPlays; ++i) audio.play(sound);
    // No channel is freed here, so every play adds an active one. Asking about all earlier
    // playbacks each time would take some 200 million calls, while the bound allows 80000.
    EXPECT_LT(rec.activeCalls, 4L * kPlays);
    EXPECT_EQ(audio.activeCount(), static_cast<std::size_t>(kPlays));
}

// One name's starts against its limit: each step waits, then tries a start.
struct LimitCase {
    const char* name;
    VoiceLimit limit;
    // Waits add up: each one starts where the step before it ended.
    std::vector<std::pair<double, bool>> waitAndStarts;  // ms to wait, whether the start goes through
};

class VoiceLimits : public SoundTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(VoiceLimits, RefuseStartsOverTheLimit) {
    const LimitCase& c = GetParam();
    const auto hit = audio->decode("sounds/gethit", wav(300));
    std::vector<Playback> held;
    for (std::size_t i = 0; i < c.waitAndStarts.size(); ++i) {
        // Time moves before the start is tried, so the wait belongs to this step. Refused starts
        // are held too, as empty playbacks.
        driver.clock().advance(c.waitAndStarts[i].first);
        Playback p = audio->play(hit, false, c.limit);
        EXPECT_EQ(static_cast<bool>(p), c.waitAndStarts[i].second) << "start " << i;
        held.push_back(p);
    }
    // Another name is not held back by this one.
    EXPECT_TRUE(audio->play(beep, false, c.limit));
}

// A limit holds the most voices at once and then the least ms between starts, and 0 turns either
// off. In "Interval" the starts at 0, 50 and 100 pass, while 60 is refused and does not restart
// the wait. In "Both" the try at 100 fails on the voice still sounding, and the one at 320 comes
// just 20 ms after the start at 300.
INSTANTIATE_TEST_SUITE_P(
    Sound, VoiceLimits,
    ::testing::Values(
        LimitCase{"NoLimit", {}, {{0, true}, {0, true}, {0, true}}},
        // Two voices: a third waits until they have ended (300 ms).
        LimitCase{"Voices", {2, 0}, {{0, true}, {0, true}, {0, false}, {299, false}, {1, true}, {0, true}, {0, false}}},
        LimitCase{"Interval", {0, 50}, {{0, true}, {49, false}, {1, true}, {10, false}, {40, true}}},
        LimitCase{"Both", {1, 50}, {{0, true}, {100, false}, {200, true}, {20, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, ARefusedSoundLogsOncePerNameAndScreenAtDebugLevel) {
    setLogQuiet(false);
    warnings().clear();
    // Static, because a lambda without captures can use it, and so cleared for each run.
    static std::vector<std::string> debug;
    debug.clear();
    setLogHook([](LogLevel level, const std::string& line) {
        if (level == LogLevel::Debug)
            debug.push_back(line);
        else if (level == LogLevel::Warn)
            warnings().push_back(line);
    });
    const auto hit = audio->decode("sounds/gethit", wav(5000));
    const auto die = audio->decode("sounds/bossdie", wav(5000));
    // With sounds of 5000 ms and one voice, nearly every one of the 3600 frames is refused, yet
    // each name may log a single line.
    const VoiceLimit one{1, 50};
    driver.app().screenShown("GameScene");
    // A minute of battle asking for both sounds every frame.
    for (int i = 0; i < 3600; ++i) {
        audio->play(hit, false, one);
        audio->play(die, false, one);
        driver.clock().advance(1000.0 / 60);
    }
    EXPECT_TRUE(warnings().empty()) << "normal play, no warning";
    EXPECT_EQ(debug.size(), 2u) << "one line for each name on this screen";
    // The next screen may log each name once more.
    driver.app().screenShown("HomeScene");
    for (int i = 0; i < 10; ++i) audio->play(hit, false, one);
    // The hook comes off before the ASSERT, which returns from the test at once when it fails and
    // would leave the hook in place.
    setLogHook(nullptr);
    ASSERT_EQ(debug.size(), 3u);
    EXPECT_NE(debug[2].find("sounds/gethit"), std::string::npos);
}

TEST(MixerAudio, ReleasedAndStoppedPlaybacksGiveTheirChannelsBack) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string reason;
    auto mixer = MixerAudio::open(reason);
    if (!mixer) GTEST_SKIP() << "no audio driver: " << reason;
    Audio audio(std::move(mixer));
    auto sound = audio.decode("sounds/bgmusic", wav(1000));
    // Rounds of more playbacks than the mixer has channels, each let go.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            // Round 0 drops running loops, round 1 drops paused one-shots and round 2 stops loops
            // first. The handle goes at the end of each pass, so a channel that was not given back
            // would make a later play fail.
            Playback p = audio.play(sound, round != 1);
            ASSERT_TRUE(p) << "round " << round << ", playback " << i;
            if (round == 1) p.pause();
            if (round == 2) p.stop();
        }
    }
    EXPECT_EQ(audio.activeCount(), 0u);
}
