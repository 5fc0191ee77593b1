#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Debug lines are for the log file only: normal play worth a trace, not a look.
enum class LogLevel { Debug, Info, Warn, Error };

// Logs to stderr and, once set, to a file; safe from any thread.
void log(LogLevel level, const std::string& message);
inline void logDebug(const std::string& m) { log(LogLevel::Debug, m); }
inline void logInfo(const std::string& m) { log(LogLevel::Info, m); }
inline void logWarn(const std::string& m) { log(LogLevel::Warn, m); }
inline void logError(const std::string& m) { log(LogLevel::Error, m); }
// Starts this run's log in this file, readable by the owner only; the
// previous run's log moves aside to the same name with ".prev" before its
// extension (game.log -> game.prev.log). A file that cannot be opened is
// said on stderr and false comes back. "" closes the file.
bool setLogFile(const std::string& path);
// Where the previous run's log of this file goes.
std::string previousLogPath(const std::string& path);
// Hides log lines from stderr (tests keep their output readable); files still get them.
void setLogQuiet(bool quiet);
// At most `max` bytes of outside input fit to quote in a log line: control
// bytes, quotes, backslashes and bytes above ASCII escaped as \xNN, and "..."
// when cut short.
std::string excerpt(std::string_view text, std::size_t max = 24);
// Optional observer that sees every line (tests).
void setLogHook(void (*hook)(LogLevel, const std::string&));

}  // namespace engine
