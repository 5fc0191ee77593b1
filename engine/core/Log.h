#pragma once

#include <string>

namespace engine {

enum class LogLevel { Info, Warn, Error };

// Logs to stderr and, once set, to a file; safe from any thread.
void log(LogLevel level, const std::string& message);
inline void logInfo(const std::string& m) { log(LogLevel::Info, m); }
inline void logWarn(const std::string& m) { log(LogLevel::Warn, m); }
inline void logError(const std::string& m) { log(LogLevel::Error, m); }
// Appends to this file from now on ("" closes it).
void setLogFile(const std::string& path);
// Hides log lines from stderr (tests keep their output readable); files still get them.
void setLogQuiet(bool quiet);
// Optional observer that sees every line (tests).
void setLogHook(void (*hook)(LogLevel, const std::string&));

}  // namespace engine
