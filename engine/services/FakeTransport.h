#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/services/HttpTransport.h"

namespace engine {

// A transport for tests: it keeps the requests and answers when told.
class FakeTransport : public HttpTransport {
public:
    struct Sent {
        HttpRequest request;
        std::function<void(HttpResult)> done;
        bool answered = false;
    };

    void start(const HttpRequest& request, std::function<void(HttpResult)> done) override;

    void reply(std::size_t index, const std::string& body, long status = 200);
    void fail(std::size_t index, const std::string& error);
    const std::vector<Sent>& sent() const { return sent_; }

private:
    Sent& at(std::size_t index);
    std::vector<Sent> sent_;
};

}  // namespace engine
