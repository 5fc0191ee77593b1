#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Scope.h"
#include "engine/services/HttpTransport.h"

namespace engine {

// The HTTP client: GET and form-encoded POST with text replies. Replies and
// errors come on the game thread between frames; every request has a
// timeout on the wall clock; a request whose owner was cut delivers nothing.
// A reply with a status other than 2xx is an error. Logs show URLs without
// their query.
class Http {
public:
    using Reply = std::function<void(const std::string& body)>;
    using Error = std::function<void(const std::string& message)>;

    static constexpr double kDefaultTimeoutMs = 10000;

    explicit Http(std::shared_ptr<HttpTransport> transport);
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // The process's client, on libcurl unless another transport was installed.
    static Http& instance();
    static Http& install(std::shared_ptr<HttpTransport> transport);
    static void shutdown();

    void get(Scope& owner, const std::string& url, Reply reply, Error error,
             double timeoutMs = kDefaultTimeoutMs);
    // Sends the body as "application/x-www-form-urlencoded".
    void post(Scope& owner, const std::string& url, const std::string& body, Reply reply, Error error,
              double timeoutMs = kDefaultTimeoutMs);
    void send(Scope& owner, HttpRequest request, Reply reply, Error error);

    // Requests not yet answered, timed out or dropped.
    std::size_t pending() const;

    struct Core;

private:
    std::shared_ptr<HttpTransport> transport_;
    std::shared_ptr<Core> core_;
};

}  // namespace engine
