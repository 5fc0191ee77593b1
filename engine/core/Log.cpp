#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex mutex;
std::FILE* file = nullptr;
bool quiet = false;
void (*logHook)(LogLevel, const std::string&) = nullptr;

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warning";
        case LogLevel::Error: return "error";
    }
    return "";
}
}  // namespace

void log(LogLevel level, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!quiet) std::fprintf(stderr, "[%s] %s\n", prefix(level), message.c_str());
    if (file) {
        std::fprintf(file, "[%s] %s\n", prefix(level), message.c_str());
        std::fflush(file);
    }
    if (logHook) logHook(level, message);
}

void setLogFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    if (file) std::fclose(file);
    file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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
