#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One HTTP request and what came of it.
struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutMs = 10000;
    // A reply longer than this is cut off with an error.
    std::size_t maxReplyBytes = std::size_t{8} << 20;

    // The URL without its query, fragment or user part: what logs may show.
    static std::string safeUrl(const std::string& url);
};

struct HttpResult {
    bool ok = false;  // a reply arrived (any status)
    long status = 0;
    std::string body;
    std::string error;  // why no reply arrived
};

}  // namespace engine
