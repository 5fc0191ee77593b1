/*
 * Sends requests through a transport and brings their results back to the game thread. send()
 * files each request in Core::pending under a fresh id, arms a timer and starts the transport,
 * whose callback just puts the result in the mutex-guarded Inbox. A frame pump then empties the
 * Inbox, and finish() calls the reply or error handler. Whichever comes first, answer, timeout or
 * cut owner, removes the entry, so later results for that id are ignored.
 */
#include "engine/services/Http.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/services/CurlTransport.h"
#include "engine/services/FramePump.h"

namespace engine {

namespace {

// Results land here from the transport's threads.
struct Inbox {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, HttpResult>> results;
};

// Null until the first instance() or install(), and again after shutdown().
std::unique_ptr<Http>& current() {
    static std::unique_ptr<Http> http;
    return http;
}

}  // namespace

struct Http::Core {
    struct Pending {
        std::weak_ptr<void> owner;
        Reply reply;
        Error error;
        TimerId timer = 0;
        std::string what;  // method and safe URL
    };
    // Shared with the transport's callbacks, so a late result still has somewhere to land after
    // the Core is gone.
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    std::map<std::uint64_t, Pending> pending;
    std::uint64_t nextId = 1;

    void finish(std::uint64_t id, const HttpResult& r) {
        auto it = pending.find(id);
        if (it == pending.end()) return;
        // Taken out of the map before a handler runs, because a handler may send another request
        // and so change the map.
        Pending p = std::move(it->second);
        pending.erase(it);
        if (p.timer && App::exists()) App::instance().timers().cancel(p.timer);
        if (p.owner.expired()) return;
        // A 404 arrives with ok true, yet goes to the error handler as "HTTP status 404".
        if (r.ok && r.status >= 200 && r.status < 300) {
            if (p.reply) App::guarded("HTTP reply", [&] { p.reply(r.body); });
            return;
        }
        const std::string message = r.ok ? "HTTP status " + std::to_string(r.status) : r.error;
        logWarn(p.what + " failed: " + message);
        if (p.error) App::guarded("HTTP error", [&] { p.error(message); });
    }

    // Delivers what has arrived and drops requests of cut owners.
    void pump() {
        std::vector<std::pair<std::uint64_t, HttpResult>> batch;
        {
            std::lock_guard<std::mutex> lock(inbox->mutex);
            // The swap keeps the lock short: handlers run with the mutex free, so transport
            // threads can go on adding results.
            batch.swap(inbox->results);
        }
        for (auto& [id, r] : batch) finish(id, r);
        std::erase_if(pending, [](const auto& kv) { return kv.second.owner.expired(); });
    }
};

Http::Http(std::shared_ptr<HttpTransport> transport)
    : transport_(std::move(transport)), core_(std::make_shared<Core>()) {}

Http::~Http() {
    // Goes first, so timers and pumps holding weak references find no Core while the transport is
    // being released.
    core_.reset();
    transport_.reset();
}

Http& Http::instance() {
    auto& h = current();
    if (!h) h = std::make_unique<Http>(std::make_shared<CurlTransport>());
    return *h;
}

Http& Http::install(std::shared_ptr<HttpTransport> transport) {
    auto& h = current();
    // The old client is destroyed before the new one is built; references to it from instance()
    // end here.
    h.reset();
    h = std::make_unique<Http>(std::move(transport));
    return *h;
}

void Http::shutdown() { current().reset(); }

void Http::get(Scope& owner, const std::string& url, Reply reply, Error error, double timeoutMs) {
    HttpRequest r;
    r.url = url;
    r.timeoutMs = timeoutMs;
    send(owner, std::move(r), std::move(reply), std::move(error));
}

void Http::post(Scope& owner, const std::string& url, const std::string& body, Reply reply, Error error,
                double timeoutMs) {
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.body = body;
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    r.timeoutMs = timeoutMs;
    send(owner, std::move(r), std::move(reply), std::move(error));
}

void Http::send(Scope& owner, HttpRequest request, Reply reply, Error error) {
    if (!owner.alive()) return;
    if (request.timeoutMs <= 0) request.timeoutMs = kDefaultTimeoutMs;
    const std::uint64_t id = core_->nextId++;
    Core::Pending p;
    p.owner = owner.token();
    p.reply = std::move(reply);
    p.error = std::move(error);
    p.what = "HTTP " + request.method + " " + HttpRequest::safeUrl(request.url);
    // Weak, so that a waiting timer does not keep the Core of a destroyed client alive.
    std::weak_ptr<Core> weak = core_;
    const double timeoutMs = request.timeoutMs;
    p.timer = App::instance().timers().after(owner, timeoutMs, [weak, id, timeoutMs] {
        if (auto core = weak.lock()) {
            HttpResult r;
            r.error = "timed out after " + std::to_string(static_cast<long>(timeoutMs)) + " ms";
            core->finish(id, r);
        }
    });
    core_->pending.emplace(id, std::move(p));
    std::shared_ptr<Inbox> inbox = core_->inbox;
    // May run on a transport thread, so it touches the Inbox alone and never the map, which has no
    // lock.
    transport_->start(request, [inbox, id](HttpResult r) {
        std::lock_guard<std::mutex> lock(inbox->mutex);
        inbox->results.emplace_back(id, std::move(r));
    });
    // One pump a request, until it is answered, timed out or dropped.
    FramePump::start(std::weak_ptr<Core>(core_), [weak, id] {
        auto core = weak.lock();
        if (!core) return false;
        // Each pump handles the results of all requests. With three waiting, the first pump of a
        // turn does the work and the others usually find the Inbox empty.
        core->pump();
        return core->pending.count(id) != 0;
    });
}

std::size_t Http::pending() const { return core_->pending.size(); }

}  // namespace engine
