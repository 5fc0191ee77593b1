/*
 * Runs HTTP requests on a fixed set of worker threads, one blocking libcurl transfer at a time on
 * each. A request goes from start() into queue_, a worker takes it out in work(), perform()
 * carries it out, and the worker hands the result to done. mutex_ guards queue_ and stopping_,
 * while abort_ is atomic because running transfers poll it without the lock.
 */
#include "engine/services/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

namespace engine {

namespace {

struct Transfer {
    std::string body;
    std::size_t limit = CurlTransport::kMaxReplyBytes;
    bool tooBig = false;
    const std::atomic<bool>* stopping = nullptr;
};

// Returning fewer bytes than were handed over makes libcurl fail the transfer; tooBig then tells
// perform() that the limit was the cause. A body of exactly limit bytes still passes.
std::size_t onData(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * n;
    if (t->body.size() + bytes > t->limit) {
        t->tooBig = true;
        return 0;
    }
    t->body.append(data, bytes);
    return bytes;
}

// A non-zero return makes libcurl abort, so the destructor need not wait for a transfer's timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

}  // namespace

CurlTransport::CurlTransport(int workers) {
    // The static initialiser runs once per process, however many transports are made, and before
    // this one's workers can touch libcurl.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)init;
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so a worker between its test and its wait cannot miss the wake-up.
        // Jobs still queued are dropped without a call to done.
        stopping_ = true;
        queue_.clear();
        abort_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void CurlTransport::start(const HttpRequest& request, std::function<void(HttpResult)> done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({request, std::move(done)});
    }
    wake_.notify_one();
}

void CurlTransport::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        HttpResult result = perform(job.request);
        bool stop;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop = stopping_;
        }
        // Called without the lock, so done may itself call start().
        if (!stop) job.done(std::move(result));
    }
}

HttpResult CurlTransport::perform(const HttpRequest& request) {
    HttpResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "cannot start a transfer";
        return result;
    }
    Transfer transfer;
    transfer.stopping = &abort_;
    transfer.limit = std::min(request.maxReplyBytes, kMaxReplyBytes);

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for timeouts, which are unsuitable with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls onProgress only while NOPROGRESS is off.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    if (request.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
        // libcurl does not copy the body, so the request must outlive the transfer. The explicit
        // size lets zero bytes through.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_slist* headers = nullptr;
    for (auto& [k, v] : request.headers) headers = curl_slist_append(headers, (k + ": " + v).c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
    if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        result.error = transfer.tooBig ? "reply larger than " + std::to_string(transfer.limit) + " bytes"
                                       : std::string(curl_easy_strerror(rc));
        return result;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // Any status counts as a reply: a 404 gives ok = true and status = 404.
    result.ok = true;
    result.status = status;
    result.body = std::move(transfer.body);
    return result;
}

}  // namespace engine
