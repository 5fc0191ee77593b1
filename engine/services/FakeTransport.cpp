/*
 * Stores requests without sending them and lets a test settle each one by its index, in whatever
 * order, on the calling thread.
 */
#include "engine/services/FakeTransport.h"

#include <stdexcept>

namespace engine {

void FakeTransport::start(const HttpRequest& request, std::function<void(HttpResult)> done) {
    sent_.push_back({request, std::move(done), false});
}

// Marks the request answered before its callback runs, so a second answer throws instead of
// calling done twice.
FakeTransport::Sent& FakeTransport::at(std::size_t index) {
    if (index >= sent_.size()) throw std::out_of_range("no request " + std::to_string(index));
    if (sent_[index].answered) throw std::logic_error("request " + std::to_string(index) + " already answered");
    sent_[index].answered = true;
    return sent_[index];
}

void FakeTransport::reply(std::size_t index, const std::string& body, long status) {
    HttpResult r;
    r.ok = true;
    r.status = status;
    r.body = body;
    at(index).done(r);
}

void FakeTransport::fail(std::size_t index, const std::string& error) {
    HttpResult r;
    r.error = error;
    at(index).done(r);
}

}  // namespace engine
