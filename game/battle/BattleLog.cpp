/*
 * Turns each event into one line of JSON text, folds it into the running hash, and hands it to the
 * file, the shared sink and the list in memory. Hash and list do not depend on the file, so a
 * battle that cannot open its log still gets the same digest.
 */
#include "game/battle/BattleLog.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

BattleLog::BattleLog(const std::string& folder) {
    if (folder.empty()) return;
    namespace fs = std::filesystem;
    path_ = (fs::path(folder) / "battle.log").string();
    std::error_code ec;
    if (fs::exists(path_, ec)) fs::rename(path_, (fs::path(folder) / "battle.prev.log").string(), ec);
    out_.open(path_, std::ios::trunc);
    if (!out_) engine::logWarn("cannot write the battle log " + path_ + "; the battle goes on without it");
}

void BattleLog::write(long frame, const std::string& event, const Fields& fields) {
    Fields line = Fields::object();
    line["frame"] = frame;
    line["event"] = event;
    // A field named "frame" or "event" replaces the value set above but keeps its place in front.
    for (const auto& [k, v] : fields.items()) line[k] = v;
    std::string text = line.dump();
    for (unsigned char c : text) {
        hash_ ^= c;
        hash_ *= 1099511628211ull;
    }
    // The newline is hashed too, so where a line ends changes the digest.
    hash_ ^= '\n';
    hash_ *= 1099511628211ull;
    if (out_) {
        out_ << text << '\n';
        if (event == "end") out_.flush();
    }
    if (sink()) sink()(text);
    lines_.push_back(std::move(text));
}

BattleLog::Sink& BattleLog::sink() {
    static Sink s;
    return s;
}
