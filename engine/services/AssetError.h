#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A missing pack or asset, or an unreadable asset list; the message names it.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
