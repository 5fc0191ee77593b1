/*
 * Answers named calls with text, either from the settings or, for the device id, from a small
 * file. The id is looked for in memory, then in the file, and only then made and written, so later
 * calls in a run agree.
 */
#include "engine/services/UtilsExtension.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Matches what newId makes: 32 lowercase hex digits. Capitals are refused.
bool validId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string newId() {
    std::random_device rd;
    static const char* digits = "0123456789abcdef";
    std::string id;
    // Each digit takes four random bits, 11 giving 'b', which makes 128 bits in all.
    for (int i = 0; i < 32; ++i) id += digits[rd() & 15];
    return id;
}

// Written whole or not at all: a temporary file renamed over the old one.
bool writePrivate(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Synced before the rename, so that a crash cannot leave the final name on unwritten data. A
    // short write counts as failure, and the old file stays.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

UtilsExtension::UtilsExtension(std::string dataDir, Settings settings)
    : dataDir_(std::move(dataDir)), settings_(std::move(settings)) {}

std::optional<std::string> UtilsExtension::call(const std::string& name) {
    if (name == "getDeviceID") return deviceId();
    if (name == "getAppID") return settings_.appId;
    if (name == "getChannelID") return settings_.channelId;
    if (name == "getDeviceMode") return settings_.deviceMode;
    return std::nullopt;
}

std::string UtilsExtension::deviceId() {
    if (!deviceId_.empty()) return deviceId_;
    const std::string path = dataDir_ + "/device-id";
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && validId(id)) {
        deviceId_ = id;
        return deviceId_;
    }
    // A missing file leaves the stream failed, so a first run gives no warning.
    if (in) logWarn("device id in " + path + " is unreadable: making a new one");
    id = newId();
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    // An error from creating the folder is not looked at above, since the write then fails and is
    // logged here.
    if (!writePrivate(path, id + "\n")) logError("device id cannot be kept in " + path + ": it lasts this run only");
    deviceId_ = id;
    return deviceId_;
}

void UtilsExtension::closeApplication() {
    // Does nothing when no app exists.
    if (App::exists()) App::instance().quit();
}

}  // namespace engine
