#pragma once

// The game binary run as a player's box runs it: headless on the fixed step,
// over a data folder of its own, driven by a key script. A test kills it at
// an exact point with the binary's own "--kill-at" (it raises SIGKILL on
// itself there), and reads its save straight from store.db.
//
//   KeyLines keys;
//   keys.wait("StartScene").tap("Enter", 30);
//   GameBinary game(dir / "a");
//   const GameBinary::Exit e = game.run(keys, {"--frames", "600"});
//   EXPECT_EQ(e.status, 0) << e.err;
//   EXPECT_EQ(game.store().at("curTutStep"), 13);
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gametest {

// A whole file's text ("" when it cannot be read).
std::string readText(const std::filesystem::path& p);

// A key script, built line by line.
class KeyLines {
public:
    KeyLines& wait(const std::string& screen);
    // Down `after` frames after the line before, up `hold` frames later.
    KeyLines& tap(const std::string& key, int after, int hold = 2);
    // A pointer press at a point of the 1280x720 window: down `after` frames
    // after the line before, up `hold` frames later at the same point.
    KeyLines& press(int x, int y, int after, int hold = 2);
    // `count` taps, one every `every` frames.
    KeyLines& taps(const std::string& key, int count, int every);
    KeyLines& append(const KeyLines& more);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class GameBinary {
public:
    using Store = std::map<std::string, nlohmann::json>;

    struct Exit {
        int status = -1;      // the exit status, or -1 when killed
        bool killed = false;  // stopped by SIGKILL: its own --kill-at, or the test's
        bool timedOut = false;
        std::string err;      // what it wrote to stderr
    };

    explicit GameBinary(std::filesystem::path dataDir);

    // The running test's own output folder, emptied.
    static std::filesystem::path freshOutputDir();

    // Runs the binary with --headless --fixed-step --data-dir and these
    // arguments (the key script, unless empty, written beside the data folder).
    // A run that outlives timeoutSeconds is killed and marked timedOut.
    Exit run(const KeyLines& keys, const std::vector<std::string>& args, int timeoutSeconds = 240);

    const std::filesystem::path& dataDir() const { return dataDir_; }
    std::string log() const;
    // How often the log says `screen NAME`.
    int shown(const std::string& screen) const;
    // The screens shown, in order.
    std::vector<std::string> screens() const;
    // Every stored key with its JSON value (empty when there is no store yet).
    Store store() const;
    // Writes a prepared save as the game stores it, in place of any store there.
    void writeStore(const Store& keys) const;

    // One flush of the store, as "--commit-log FILE" writes it: the frame and every stored key.
    struct Commit {
        long tick = 0;
        Store store;
    };
    static std::vector<Commit> readCommits(const std::filesystem::path& file);

private:
    std::filesystem::path dataDir_;
    int runs_ = 0;
};

// Plays the road once whole with its commits logged; then plays it again
// `kills` times, each from `prepared` in a folder of its own and killed
// (SIGKILL, by "--kill-at frame:F") at frames drawn from `seed` around the
// commits. No two commits of the whole road share a frame (an action is one
// flush). Each store a kill leaves must equal the state of the last commit
// before the kill, a state the game committed whole; every fifth is started
// again and must load without a repair or an error. Answers the kills made.
int expectKillsLeaveWholeSaves(const std::filesystem::path& dir, const KeyLines& road,
                               const std::vector<std::string>& args, const GameBinary::Store& prepared,
                               int kills, unsigned seed);

}  // namespace gametest
