#pragma once

#include <functional>

#include "engine/services/HttpRequest.h"

namespace engine {

// Carries requests; `done` is called once per request, from any thread.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void start(const HttpRequest& request, std::function<void(HttpResult)> done) = 0;
};

}  // namespace engine
