#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/HttpTransport.h"

namespace engine {

// HTTP(S) on libcurl in worker threads: the request's timeout, certificates
// and host names verified, http and https only. Destroying it aborts what is
// in flight.
class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(int workers = 4);
    ~CurlTransport() override;

    void start(const HttpRequest& request, std::function<void(HttpResult)> done) override;

    // Replies above this size (or the request's own, if smaller) are cut off with an error.
    static constexpr std::size_t kMaxReplyBytes = 8 << 20;

private:
    struct Job {
        HttpRequest request;
        std::function<void(HttpResult)> done;
    };
    void work();
    HttpResult perform(const HttpRequest& request);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    std::vector<std::thread> threads_;
};

}  // namespace engine
