/*
 * Writes each event as one line of JSON, opening and closing the log every time. A failed write
 * drops that event, and only the first failure is logged.
 */
#include "engine/services/LocalAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/services/Json.h"

namespace engine {

void LocalAnalytics::record(const nlohmann::json& event) {
    const std::string line = Json::write(event) + "\n";
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A short write counts as a failure too; without a descriptor, write() is not attempted.
    const bool ok = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0) ::close(fd);
    if (!ok && !warned_) {
        warned_ = true;
        logWarn("analytics log " + path_ + " cannot be written: events are dropped");
    }
}

}  // namespace engine
