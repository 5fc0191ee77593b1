// The mixer opens every sound under its asset name, effects and music alike.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>

#include "tests/assets/PackReader.h"

namespace fs = std::filesystem;

TEST(Sounds, MixerLoadsEverySound) {
    // SDL reads the variable when the audio subsystem starts, so it must be set before SDL_Init.
    // The dummy driver lets the test run on a machine without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The device must be open before anything is loaded, because chunks are converted to its
    // format.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    PackReader reader(SG_ASSET_DIR);
    struct Case { const char* pack; const char* asset; bool music; };
    for (Case c : {Case{"menu", "sound/homeBg", true}, Case{"common", "buttonclick", false},
                   Case{"battle", "sounds/bgmusicnormal", true}, Case{"battle", "sounds/bgmusicboss", true},
                   Case{"battle", "sounds/battlestart", false}, Case{"battle", "sounds/gethit", false},
                   Case{"battle", "sounds/bossdie", false}, Case{"battle", "sounds/buildgethit", false},
                   Case{"battle", "sounds/heroattack", false}, Case{"battle", "sounds/e002", false},
                   Case{"battle", "sounds/e004", false}, Case{"battle", "sounds/win", false}}) {
        SCOPED_TRACE(c.asset);
        auto file = reader.fileForAsset(c.pack, c.asset);
        ASSERT_TRUE(file.has_value());
        std::string path = (fs::path(SG_ASSET_DIR) / c.pack / *file).string();
        if (c.music) {
            Mix_Music* m = Mix_LoadMUS(path.c_str());
            EXPECT_NE(m, nullptr) << Mix_GetError();
            if (m) Mix_FreeMusic(m);
        }
        // Music goes through this path too, so those files must open both as a stream and as a
        // fully decoded chunk.
        Mix_Chunk* ch = Mix_LoadWAV(path.c_str());
        ASSERT_NE(ch, nullptr) << Mix_GetError();
        // alen counts bytes after conversion. At 4 bytes a stereo sample and 22050 samples a
        // second, 1000 bytes are about 11 ms, so this only rules out a sound that decodes to
        // almost nothing.
        EXPECT_GT(ch->alen, 1000u);
        Mix_FreeChunk(ch);
    }
    Mix_CloseAudio();
    SDL_Quit();
}
