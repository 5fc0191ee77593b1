/*
 * Keeps table elements in order and filters them into new lists, so queries can be chained without
 * changing the list they start from.
 */
#include "game/tables/CfgXMLList.h"

#include <utility>

CfgXMLList::CfgXMLList(std::vector<CfgXML> items) : items_(std::move(items)) {}

CfgXMLList::CfgXMLList(CfgXML item) { items_.push_back(std::move(item)); }

CfgXMLList::CfgXMLList(std::string_view text) { items_.emplace_back(text); }

CfgXMLList CfgXMLList::attributeEqual(std::string_view name, std::string_view value) const {
    std::vector<CfgXML> matching;
    for (const CfgXML& item : items_) {
        std::optional<std::string> text = item.attribute(name);
        // An absent attribute does not match, not even an empty value.
        if (text && *text == value) matching.push_back(item);
    }
    return CfgXMLList(std::move(matching));
}

std::optional<CfgXML> CfgXMLList::at(long index) const {
    // The sign is tested before the conversion, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return std::nullopt;
    return items_[static_cast<std::size_t>(index)];
}
