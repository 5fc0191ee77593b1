#pragma once

#include <memory>

#include "engine/core/Backend.h"
#include "engine/core/Options.h"

namespace engine {

// The SDL back end: a GPU-rendered window, or with --headless SDL's software
// renderer into a memory surface.
std::unique_ptr<Backend> createSdlBackend(const Options& options);

}  // namespace engine
