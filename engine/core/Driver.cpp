/*
 * Ticks an app by hand, with fixed steps forced on whatever the caller's options say.
 */
#include "engine/core/Driver.h"

namespace engine {

Driver::Driver(std::unique_ptr<Backend> backend, Options options) {
    options.fixedStep = true;
    if (!backend) backend = std::make_unique<NullBackend>();
    app_ = std::make_unique<App>(std::move(options), std::move(backend));
    app_->start();
}

Driver::~Driver() = default;

void Driver::step(int n) {
    for (int i = 0; i < n; ++i) app_->tick();
}

void Driver::advanceMs(double ms) {
    // Whole ticks only: 20 ms takes two of about 16.67 ms.
    const double until = clock().nowMs() + ms;
    while (clock().nowMs() < until - 1e-9) app_->tick();
}

}  // namespace engine
