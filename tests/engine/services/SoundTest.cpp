#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/services/Audio.h"
#include "engine/services/MixerAudio.h"
#include "engine/services/RecordingAudio.h"

using namespace engine;

namespace {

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
        audio = &Audio::install(std::make_unique<RecordingAudio>());
        rec = static_cast<RecordingAudio*>(&audio->backend());
        beep = audio->decode("beep", fixture("alpha/sounds/beep.mp3"));
    }
    void TearDown() override {
        beep.reset();
        Audio::shutdown();
        setLogQuiet(false);
    }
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
    loop.pause();
    EXPECT_TRUE(loop.paused());
    loop.resume();
    loop.stop();
    EXPECT_FALSE(loop.playing());
    loop.resume();  // a stopped playback stays stopped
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
    audio->setVolume(0);
    EXPECT_EQ(audio->volume(), 0);
    audio->setVolume(3);
    EXPECT_EQ(audio->volume(), 1);
    ASSERT_EQ(rec->events.size(), 2u);
    EXPECT_EQ(rec->events[0].volume, 0);
    EXPECT_EQ(rec->events[1].volume, 1);
}

TEST_F(SoundTest, SoundsAreToldByContentNotName) {
    EXPECT_THROW(audio->decode("sounds/win", "ID4 garbage"), std::runtime_error);
    EXPECT_NO_THROW(audio->decode("sounds/win", fixture("alpha/sounds/beep.mp3")));
}

TEST(MixerAudio, DecodesAndPlaysOnTheDummyDevice) {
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
