#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "game/tables/CfgXML.h"

// An ordered list of table elements; never null, a query without a match is empty.
class CfgXMLList {
public:
    using const_iterator = std::vector<CfgXML>::const_iterator;

    CfgXMLList() = default;
    explicit CfgXMLList(std::vector<CfgXML> items);
    explicit CfgXMLList(CfgXML item);
    // A list of one: the root element of the parsed text.
    explicit CfgXMLList(std::string_view text);

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // Members whose attribute has exactly this text, order kept.
    CfgXMLList attributeEqual(std::string_view name, std::string_view value) const;
    // The member at index; nullopt when index is negative or not below the length.
    std::optional<CfgXML> at(long index) const;

private:
    std::vector<CfgXML> items_;
};
