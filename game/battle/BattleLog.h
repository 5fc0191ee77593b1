#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One JSON object a line per battle event, "frame" and "event" first, to
// battle.log in the data directory (the previous battle's kept as
// battle.prev.log) and to an optional sink. Its hash goes into run digests.
class BattleLog {
public:
    using Fields = nlohmann::ordered_json;
    using Sink = std::function<void(const std::string& line)>;

    // An empty folder writes no file.
    explicit BattleLog(const std::string& folder);

    void write(long frame, const std::string& event, const Fields& fields = Fields::object());

    const std::vector<std::string>& lines() const { return lines_; }
    // FNV-1a over every line written so far.
    std::uint64_t hash() const { return hash_; }
    const std::string& path() const { return path_; }

    // Receives every line of every battle (tests, the run recorder).
    static Sink& sink();

private:
    std::string path_;
    std::ofstream out_;
    std::vector<std::string> lines_;
    std::uint64_t hash_ = 1469598103934665603ull;
};
