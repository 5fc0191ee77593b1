/*
 * Cuts a URL down to scheme, host and path by searching for separators, without validating it.
 */
#include "engine/services/HttpRequest.h"

namespace engine {

std::string HttpRequest::safeUrl(const std::string& url) {
    std::string u = url.substr(0, url.find_first_of("?#"));
    const auto scheme = u.find("://");
    const auto hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const auto pathStart = u.find('/', hostStart);
    const auto at = u.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
    // "u:p@h/a?q" has lost "?q" by now; '@' is at 3, so 4 characters go, leaving "h/a".
    if (at != std::string::npos && at >= hostStart) u.erase(hostStart, at + 1 - hostStart);
    return u;
}

}  // namespace engine
