/*
 * Turns UTF-8 text into a document owned by the caller, whose nodes are valid only while it lives.
 */
#include "engine/services/Xml.h"

#include <stdexcept>

namespace engine {

std::unique_ptr<pugi::xml_document> Xml::parse(std::string_view text, const std::string& what) {
    auto doc = std::make_unique<pugi::xml_document>();
    // load_buffer copies the text, so the view need not outlive this call.
    const auto result = doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_escapes,
                                         pugi::encoding_utf8);
    if (!result)
        throw std::runtime_error("XML error in " + what + " at byte " + std::to_string(result.offset) + ": " +
                                 result.description());
    if (!doc->document_element()) throw std::runtime_error("XML error in " + what + ": no root element");
    return doc;
}

}  // namespace engine
