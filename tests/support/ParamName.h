#pragma once

#include <cctype>
#include <string>

namespace gametest {

// A row's description as a parameterised test's name: letters and digits, the rest "_".
inline std::string paramName(std::string what) {
    for (char& c : what)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return what;
}

}  // namespace gametest
