#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

class CfgXMLList;

// One element of a parsed table: the root of a document or one of its rows.
// Attributes are handed out as the parser decoded them; nothing is converted.
class CfgXML {
public:
    // Parses a whole document and wraps its root element. Throws std::runtime_error
    // naming sourceName (when given) if the text is not well-formed XML.
    explicit CfgXML(std::string_view text, std::string_view sourceName = {});
    // Wraps one element of an already parsed document.
    CfgXML(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node element);

    // Reads and parses a table file; errors name the file.
    static CfgXML load(const std::string& path);

    CfgXMLList children() const;
    CfgXMLList child(std::string_view tag) const;
    // Child elements whose attribute has exactly this text; elements lacking it never match.
    CfgXMLList attributeEqual(std::string_view name, std::string_view value) const;
    // The attribute's text, "" when present and empty, nullopt when absent.
    std::optional<std::string> attribute(std::string_view name) const;
    std::string toString() const;

    std::string tag() const;
    pugi::xml_node element() const { return element_; }

private:
    std::shared_ptr<const pugi::xml_document> document_;
    pugi::xml_node element_;
};

#include "game/tables/CfgXMLList.h"
