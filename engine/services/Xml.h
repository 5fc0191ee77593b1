#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace engine {

// XML parsing; entity and character references (&amp; &#20013; &#x4E2D;) are
// decoded in text and attributes.
class Xml {
public:
    // Throws std::runtime_error naming `what` and the offset of the fault.
    static std::unique_ptr<pugi::xml_document> parse(std::string_view text, const std::string& what);
};

}  // namespace engine
