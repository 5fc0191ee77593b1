/*
 * Turns key scripts into text, runs the game binary on them as a child process, and reads or
 * prepares the SQLite store it keeps. A run writes its script beside the data folder, forks, polls
 * until the child ends or the time is up, and reports how it ended. The log and store readers go
 * to the data folder afresh at each call, so they show what is on disk at that moment. The kill
 * check at the end combines these: one whole run logs its commits, then killed runs are compared
 * with them.
 */
#include "tests/e2e/GameBinary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/TestOutput.h"

namespace gametest {

namespace fs = std::filesystem;

KeyLines& KeyLines::wait(const std::string& screen) {
    text_ += "wait " + screen + "\n";
    return *this;
}

// Both offsets count from the line before, so the next line's delay starts at the release:
// tap("Right", 100) writes "+100 down Right" and then "+2 up Right".
KeyLines& KeyLines::tap(const std::string& key, int after, int hold) {
    text_ += "+" + std::to_string(after) + " down " + key + "\n+" + std::to_string(hold) + " up " + key + "\n";
    return *this;
}

KeyLines& KeyLines::press(int x, int y, int after, int hold) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    text_ += "+" + std::to_string(after) + " press " + at + "+" + std::to_string(hold) + " release " + at;
    return *this;
}

KeyLines& KeyLines::taps(const std::string& key, int count, int every) {
    // The 2 taken off is tap's default hold and must change with it: for every = 30 each tap is 28
    // frames of waiting and 2 held. The first key goes down 28 frames after the line before.
    for (int i = 0; i < count; ++i) tap(key, every - 2);
    return *this;
}

KeyLines& KeyLines::append(const KeyLines& more) {
    // Plain joining works because each builder ends its text with a newline.
    text_ += more.text_;
    return *this;
}

GameBinary::GameBinary(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

fs::path GameBinary::freshOutputDir() {
    const fs::path dir = testOutputDir();
    // Whatever an earlier run left goes, so call this before putting anything in the folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

GameBinary::Exit GameBinary::run(const KeyLines& keys, const std::vector<std::string>& args,
                                 int timeoutSeconds) {
    ++runs_;
    // The count keeps the files of repeated runs apart: the second run over "a" uses "a.run2.keys"
    // and "a.run2.err".
    const std::string stem = dataDir_.string() + ".run" + std::to_string(runs_);
    const std::string keyFile = stem + ".keys", errFile = stem + ".err";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the child starts.
    std::ofstream(keyFile) << keys.text();

    std::vector<std::string> argv = {SG_GAME_BINARY, "--headless", "--fixed-step", "--data-dir", dataDir_.string()};
    if (!keys.text().empty()) argv.insert(argv.end(), {"--keys", keyFile});
    argv.insert(argv.end(), args.begin(), args.end());
    // execve takes arrays of pointers ended by a null. They point into the strings of argv, which
    // must not change from here on.
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    // No game server is reached but the built-in one, which never resolves.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("SANGUO_GATES_", 0) != 0) env.push_back(v);
    }
    std::vector<char*> cenv;
    for (std::string& v : env) cenv.push_back(v.data());
    cenv.push_back(nullptr);

    Exit exit;
    // All strings and arrays are built before this point. The kill check runs this on several
    // threads, and a child forked from a threaded process may call only async-signal-safe
    // functions until it execs; allocating there could deadlock.
    const pid_t pid = fork();
    if (pid < 0) {
        exit.err = "fork failed";
        return exit;
    }
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit leaves without running the exit handlers and flushing the buffers copied from the
        // test process. A failed exec shows up as status 127.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int raw = 0;
    for (;;) {
        // WNOHANG answers 0 while the child still runs, so the loop can watch the deadline as
        // well.
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, so no zombie stays behind.
            waitpid(pid, &raw, 0);
            exit.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A child ended by a signal keeps status -1. A crash by another signal sets neither killed nor
    // timedOut, and a timeout does not count as killed although it uses SIGKILL too.
    if (WIFEXITED(raw)) exit.status = WEXITSTATUS(raw);
    // Killed by its own --kill-at.
    if (WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL && !exit.timedOut) exit.killed = true;
    exit.err = readText(errFile);
    return exit;
}

std::string GameBinary::log() const { return readText(dataDir_ / "game.log"); }

std::vector<std::string> GameBinary::screens() const {
    std::vector<std::string> out;
    std::istringstream in(log());
    const std::string mark = "[info] screen ";
    for (std::string l; std::getline(in, l);)
        if (l.rfind(mark, 0) == 0) out.push_back(l.substr(mark.size()));
    return out;
}

int GameBinary::shown(const std::string& screen) const {
    int n = 0;
    for (const std::string& s : screens()) n += s == screen;
    return n;
}

GameBinary::Store GameBinary::store() const {
    Store out;
    const fs::path path = dataDir_ / "store.db";
    // Reading never creates a store: a missing file gives an empty map, and the open below is
    // read-only.
    if (!fs::exists(path)) return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path.string());
    }
    // The game may be writing it right now.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* stmt = nullptr;
    // A store the game has not written yet has no table.
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            // With exceptions off, a value that is not JSON becomes a discarded value instead of
            // throwing.
            out[key ? key : ""] = nlohmann::json::parse(value ? value : "null", nullptr, false);
        }
    }
    // Finalizing comes before closing, since sqlite3_close refuses while a statement is open. On a
    // null statement it does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

void GameBinary::writeStore(const Store& keys) const {
    fs::create_directories(dataDir_);
    const fs::path path = dataDir_ / "store.db";
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // Captures by reference, so it sees db and stmt as they are set later. The message is read
    // before the close, which frees it. SQLITE_DONE is how a finished INSERT reports success.
    auto check = [&](int rc, const char* what) {
        if (rc == SQLITE_OK || rc == SQLITE_DONE) return;
        const std::string error = std::string(what) + " " + path.string() + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        throw std::runtime_error(error);
    };
    check(sqlite3_open(path.c_str(), &db), "cannot create");
    check(sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)", nullptr, nullptr,
                       nullptr),
          "cannot make the table of");
    check(sqlite3_prepare_v2(db, "INSERT INTO kv VALUES (?, ?)", -1, &stmt, nullptr), "cannot write");
    for (const auto& [key, value] : keys) {
        // Values are stored as JSON text, so a string keeps its quotes and store() parses it back
        // to the same value.
        const std::string text = value.dump();
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(stmt), "cannot write");
        // A stepped statement must be reset before it takes new bindings.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

std::vector<GameBinary::Commit> GameBinary::readCommits(const fs::path& file) {
    std::vector<Commit> out;
    std::istringstream in(readText(file));
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json v = nlohmann::json::parse(line, nullptr, false);
        // Lines that are not whole commit objects are skipped.
        if (!v.is_object() || !v.contains("tick") || !v.contains("store")) continue;
        Commit c;
        c.tick = v["tick"].get<long>();
        for (auto it = v["store"].begin(); it != v["store"].end(); ++it) c.store[it.key()] = it.value();
        out.push_back(std::move(c));
    }
    return out;
}

int expectKillsLeaveWholeSaves(const fs::path& dir, const KeyLines& road,
                               const std::vector<std::string>& args, const GameBinary::Store& prepared,
                               int kills, unsigned seed) {
    auto begin = [&](GameBinary& game) {
        if (!prepared.empty()) game.writeStore(prepared);
    };
    GameBinary whole(dir / "whole");
    begin(whole);
    std::vector<std::string> logged = args;
    const fs::path commitLog = dir / "whole.commits";
    logged.insert(logged.end(), {"--commit-log", commitLog.string()});
    const GameBinary::Exit e = whole.run(road, logged);
    // A road cut short by --frames may end while its keys still wait for a screen.
    EXPECT_TRUE(e.status == 0 || e.status == 3) << e.status << ": " << e.err;
    const std::vector<GameBinary::Commit> commits = GameBinary::readCommits(commitLog);
    EXPECT_FALSE(commits.empty()) << "the road stored nothing";
    // The draws below take the last commit and a remainder by the number of commits, so an empty
    // list must stop here.
    if (commits.empty()) return 0;
    // A game action happens within one frame: two flushes in a frame are one action stored in parts.
    for (std::size_t i = 1; i < commits.size(); ++i)
        EXPECT_NE(commits[i].tick, commits[i - 1].tick) << "two flushes in frame " << commits[i].tick;

    // The frames, drawn first: most a few frames around a commit, the rest anywhere on the road.
    std::mt19937 random(seed);
    std::vector<long> frames;
    for (int k = 0; k < kills; ++k) {
        // Of 26 kills, numbers 4, 9, 14, 19 and 24 fall anywhere from frame 1 to 60 past the last
        // commit.
        if (k % 5 == 4) {
            frames.push_back(1 +
                             static_cast<long>(random() % static_cast<unsigned>(commits.back().tick + 60)));
        } else {
            // Steps of 7 with a shift of 0 to 2 spread the kills over the commits, wrapping at the
            // end.
            const GameBinary::Commit& c =
                commits[(static_cast<std::size_t>(k) * 7 + random() % 3) % commits.size()];
            // From 2 frames before the commit to 3 after: 98 to 103 for tick 100, and never below
            // 1.
            frames.push_back(std::max(1L, c.tick - 2 + static_cast<long>(random() % 6)));
        }
    }
    // The kills run a few at a time, each in its own folder; the checks follow in order.
    struct Kill {
        std::unique_ptr<GameBinary> game;
        GameBinary::Exit killed;
    };
    // Sized before any thread starts, so the elements stay put and each thread writes only its
    // own.
    std::vector<Kill> runs(frames.size());
    constexpr std::size_t kAtOnce = 4;
    for (std::size_t first = 0; first < frames.size(); first += kAtOnce) {
        std::vector<std::thread> batch;
        for (std::size_t k = first; k < std::min(frames.size(), first + kAtOnce); ++k) {
            runs[k].game = std::make_unique<GameBinary>(dir / ("kill" + std::to_string(k)));
            begin(*runs[k].game);
            // k is copied because the loop moves on; the rest may be references, as the batch is
            // joined before they go out of scope.
            batch.emplace_back([&, k] {
                std::vector<std::string> killAt = args;
                killAt.insert(killAt.end(), {"--kill-at", "frame:" + std::to_string(frames[k])});
                runs[k].killed = runs[k].game->run(road, killAt);
            });
        }
        for (std::thread& t : batch) t.join();
    }
    int made = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const long frame = frames[k];
        SCOPED_TRACE("killed at frame " + std::to_string(frame));
        GameBinary& game = *runs[k].game;
        if (!runs[k].killed.killed) {
            ADD_FAILURE() << "not killed at frame " << frame << ": " << runs[k].killed.err;
            continue;
        }
        ++made;
        // What the disk may hold: the last commit before the frame, or one made in the frame itself.
        std::vector<const GameBinary::Store*> allowed;
        // A kill before the first commit must leave the prepared save.
        const GameBinary::Store* last = &prepared;
        for (const GameBinary::Commit& c : commits) {
            // With commits at 10 and 50, a kill at 50 may leave either state, but a kill at 49
            // only the one of 10.
            if (c.tick < frame) last = &c.store;
            if (c.tick == frame) allowed.push_back(&c.store);
        }
        allowed.push_back(last);
        const GameBinary::Store found = game.store();
        const bool whole = std::any_of(allowed.begin(), allowed.end(),
                                       [&](const GameBinary::Store* s) { return *s == found; });
        EXPECT_TRUE(whole) << "the store is no state the game committed: "
                           << nlohmann::json(found).dump().substr(0, 400);
        // Comes after the store was read, because this run plays on in the same folder and may
        // change it.
        if (k % 5 == 0) {
            const GameBinary::Exit again = game.run(KeyLines{}, {"--frames", "240"});
            EXPECT_EQ(again.status, 0) << again.err;
            const std::string log = game.log();
            EXPECT_EQ(log.find("save: stored"), std::string::npos) << log;
            EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
        }
    }
    return made;
}

}  // namespace gametest
