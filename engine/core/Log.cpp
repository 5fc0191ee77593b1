/*
 * Sends each log line to stderr, to an optional file and to an optional hook, as set by state that
 * one mutex guards. setLogFile() closes the current file, moves an earlier log aside and opens a
 * fresh one; log() then writes to whatever is set. excerpt() and previousLogPath() only build
 * strings and touch none of that state.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace engine {

namespace {
std::mutex mutex;
std::FILE* file = nullptr;
bool quiet = false;
void (*logHook)(LogLevel, const std::string&) = nullptr;

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warning";
        case LogLevel::Error: return "error";
    }
    return "";
}
}  // namespace

void log(LogLevel level, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!quiet && level != LogLevel::Debug) std::fprintf(stderr, "[%s] %s\n", prefix(level), message.c_str());
    if (file) {
        std::fprintf(file, "[%s] %s\n", prefix(level), message.c_str());
        // Flushed at each line, so a later crash of the process loses none already logged.
        std::fflush(file);
    }
    // Runs with the lock held, and the mutex is not recursive, so a hook must not call log() or
    // the setters here.
    if (logHook) logHook(level, message);
}

std::string previousLogPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot that starts the name or sits in a folder is no extension.
    const bool hasExt = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    // logs.d/game has its last dot at 4 but its name starts at 7, so it becomes logs.d/game.prev.
    return hasExt ? path.substr(0, dot) + ".prev" + path.substr(dot) : path + ".prev";
}

bool setLogFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    if (file) std::fclose(file);
    file = nullptr;
    if (path.empty()) return true;
    // The rename must come before the open, whose O_TRUNC would empty the old log. ENOENT only
    // means there is no earlier log.
    const std::string previous = previousLogPath(path);
    if (std::rename(path.c_str(), previous.c_str()) != 0 && errno != ENOENT)
        std::fprintf(stderr, "[warning] cannot keep the previous log as %s: %s\n", previous.c_str(),
                     std::strerror(errno));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The mode given to open() is cut by the umask and kept for a file that stayed.
    if (fd >= 0 && ::fchmod(fd, 0600) == 0) file = ::fdopen(fd, "w");
    if (!file) {
        // Saved first, as close() may change errno.
        const int err = errno;
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "[warning] cannot open the log file %s: %s; logging to stderr only\n", path.c_str(),
                     std::strerror(err));
        return false;
    }
    return true;
}

std::string excerpt(std::string_view text, std::size_t max) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < max; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // max counts input bytes, not output: an escaped byte takes four characters, so a line
        // feed becomes \x0a.
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > max) out += "...";
    return out;
}

void setLogQuiet(bool q) {
    std::lock_guard<std::mutex> lock(mutex);
    quiet = q;
}

void setLogHook(void (*hook)(LogLevel, const std::string&)) {
    std::lock_guard<std::mutex> lock(mutex);
    logHook = hook;
}

}  // namespace engine
