#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "engine/services/SqliteStore.h"
#include "tests/game/save/SaveWorld.h"

namespace fs = std::filesystem;

namespace {

// What a store on disk holds, read as the game would; each save of the
// writer below has coin = jade = experience = its number.
int storedGeneration(GameContext& ctx, const std::string& path) {
    engine::SqliteStore store(path);
    engine::RecordingAnalytics analytics;
    SaveData save(ctx, ctx, store, analytics, nullptr);
    const int g = save.get_exp();
    EXPECT_EQ(save.coin.get(), g) << "a save came back torn";
    EXPECT_EQ(save.goldIngot.get(), g) << "a save came back torn";
    EXPECT_EQ(save.get_roleName(), "gen" + std::to_string(g)) << "a save came back torn";
    EXPECT_TRUE(store.movedAside().empty());
    return g;
}

// Saves generation after generation until killed; reports each finished
// save on the pipe. With killAtRow, dies inside the first flush after that many rows.
[[noreturn]] void writer(GameContext& ctx, const std::string& path, int pipeOut, std::size_t killAtRow) {
    engine::SqliteStore store(path);
    engine::RecordingAnalytics analytics;
    SaveData save(ctx, ctx, store, analytics, nullptr);
    if (killAtRow)
        store.onFlushRow = [killAtRow](std::size_t rows) {
            if (rows == killAtRow) raise(SIGKILL);
        };
    for (int g = save.get_exp() + 1;; ++g) {
        save.coin = g;
        save.goldIngot = g;
        save.data.roleName = "gen" + std::to_string(g);
        save.set_exp(g);
        if (write(pipeOut, &g, sizeof g) != sizeof g) _exit(3);
    }
}

}  // namespace

TEST(SaveCrash, AKilledSaveLeavesTheOldOrTheNewSave) {
    SaveWorld w;
    const fs::path dir = fs::temp_directory_path() / ("sg-save-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = engine::SqliteStore::pathIn(dir.string());
    {
        engine::SqliteStore store(path);
        store.set("exp", 0);
        store.set("roleName", "gen0");
        ASSERT_TRUE(store.flush());
    }
    std::mt19937 random(8);
    int generation = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const bool inFlush = trial % 2 == 0;
        // Alternately a kill at a chosen row of the flush and a kill from outside at a random moment.
        const std::size_t killAtRow = inFlush ? 1 + static_cast<std::size_t>(trial / 2) % 26 : 0;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writer(*w.ctx, path, fds[1], killAtRow);
        }
        close(fds[1]);
        int acked = generation;
        if (!inFlush) {
            int g = 0;
            ASSERT_EQ(read(fds[0], &g, sizeof g), static_cast<ssize_t>(sizeof g));
            acked = g;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        for (int g = 0; read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g);) acked = g;
        close(fds[0]);

        const int found = storedGeneration(*w.ctx, path);
        if (inFlush) {
            EXPECT_EQ(found, generation) << "the interrupted save must leave the old one";
        } else {
            EXPECT_TRUE(found == acked || found == acked + 1) << "found " << found << ", last finished " << acked;
        }
        generation = found;
    }
    EXPECT_GT(generation, 0);
    fs::remove_all(dir);
}
