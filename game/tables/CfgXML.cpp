/*
 * Wraps single XML elements and answers queries about their attributes and direct children. Each
 * wrapper shares ownership of the whole parsed document, so a row stays usable after the table it
 * came from is gone. Parsing from text rejects malformed input and repeated attributes, which is
 * why lookups by name can stop at the first match.
 */
#include "game/tables/CfgXML.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

// Names are unique within an element, so the first hit decides. An absent attribute gives false
// even when the wanted value is empty.
bool hasExactAttribute(pugi::xml_node node, std::string_view name, std::string_view value) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (name == a.name()) return value == a.value();
    }
    return false;
}

// The parser lets an attribute appear twice in one element; a table must not.
const char* repeatedAttribute(pugi::xml_node root, pugi::xml_node& where) {
    // Walks the tree without recursion: down to the first child, else on to the next sibling, else
    // up until an ancestor has one. A null root skips the loop.
    for (pugi::xml_node n = root; n; ) {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            // Comparing only with later attributes looks at each pair once.
            for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute()) {
                if (std::string_view(a.name()) == b.name()) {
                    where = n;
                    // Points into the document's own memory, so the caller must use it while the
                    // document is alive.
                    return a.name();
                }
            }
        }
        if (n.first_child()) {
            n = n.first_child();
        } else {
            while (n && n != root && !n.next_sibling()) n = n.parent();
            // Stops at the root, so the walk never strays to nodes beside it.
            if (!n || n == root) break;
            n = n.next_sibling();
        }
    }
    return nullptr;
}

} // namespace

CfgXML::CfgXML(std::string_view text, std::string_view sourceName) {
    auto document = std::make_shared<pugi::xml_document>();
    // load_buffer parses its own copy, so the caller's text need not outlive this call.
    pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        std::ostringstream message;
        message << (sourceName.empty() ? std::string_view("XML document") : sourceName)
                << ": not well-formed XML at offset " << result.offset << ": " << result.description();
        throw std::runtime_error(message.str());
    }
    element_ = document->document_element();
    pugi::xml_node where;
    if (const char* name = repeatedAttribute(element_, where)) {
        std::ostringstream message;
        message << (sourceName.empty() ? std::string_view("XML document") : sourceName) << ": attribute " << name
                << " repeated in element " << where.name() << " at offset " << where.offset_debug();
        throw std::runtime_error(message.str());
    }
    // Moving the pointer leaves the document where it is on the heap, so element_ stays valid.
    document_ = std::move(document);
}

CfgXML::CfgXML(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node element)
    : document_(std::move(document)), element_(element) {}

CfgXML CfgXML::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open table");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gets past this check and is then refused by the parser for having no root
    // element.
    if (in.bad()) throw std::runtime_error(path + ": cannot read table");
    return CfgXML(text.str(), path);
}

CfgXMLList CfgXML::children() const {
    std::vector<CfgXML> items;
    for (pugi::xml_node n = element_.first_child(); n; n = n.next_sibling()) {
        // Text between the rows is a node too and is skipped. Each item takes a share of the
        // document, not a copy of its row.
        if (n.type() == pugi::node_element) items.emplace_back(document_, n);
    }
    return CfgXMLList(std::move(items));
}

CfgXMLList CfgXML::child(std::string_view tag) const {
    std::vector<CfgXML> items;
    for (pugi::xml_node n = element_.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && tag == n.name()) items.emplace_back(document_, n);
    }
    return CfgXMLList(std::move(items));
}

// Looks at direct children only, in document order; deeper elements are not searched.
CfgXMLList CfgXML::attributeEqual(std::string_view name, std::string_view value) const {
    std::vector<CfgXML> items;
    for (pugi::xml_node n = element_.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && hasExactAttribute(n, name, value)) {
            items.emplace_back(document_, n);
        }
    }
    return CfgXMLList(std::move(items));
}

std::optional<std::string> CfgXML::attribute(std::string_view name) const {
    for (pugi::xml_attribute a = element_.first_attribute(); a; a = a.next_attribute()) {
        if (name == a.name()) return std::string(a.value());
    }
    return std::nullopt;
}

std::string CfgXML::toString() const {
    std::ostringstream out;
    // The raw format adds no indentation or line breaks of its own.
    element_.print(out, "", pugi::format_raw);
    return out.str();
}

std::string CfgXML::tag() const { return element_.name(); }
