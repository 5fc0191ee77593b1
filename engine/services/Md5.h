#pragma once

#include <string>
#include <string_view>

namespace engine {

// MD5 digests as 32 lower-case hexadecimal digits.
class Md5 {
public:
    static std::string hex(std::string_view bytes);
};

}  // namespace engine
