#include "engine/render/SdlBackend.h"

namespace engine {

// Placeholder until the SDL renderer lands.
std::unique_ptr<Backend> createSdlBackend(const Options&) { return std::make_unique<NullBackend>(); }

}  // namespace engine
