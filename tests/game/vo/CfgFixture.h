#pragma once

#include <optional>
#include <string>

#include "game/tables/CfgXML.h"

// The small copies of the tables under tests/fixtures/cfg, looked up the way the game context does.
inline CfgXML fixtureTable(const std::string& name) {
    return CfgXML::load(std::string(SG_FIXTURE_DIR) + "/cfg/" + name + ".xml");
}

inline CfgXML baseRow(const std::string& table, const std::string& id) {
    std::optional<CfgXML> row = fixtureTable(table).attributeEqual("id", id).at(0);
    if (!row) throw std::runtime_error(table + " has no row " + id);
    return *row;
}

inline std::optional<CfgXML> levelRow(const std::string& table, const std::string& id, int level) {
    if (level == 0) return std::nullopt;
    return fixtureTable(table + "Upgrade").attributeEqual("id", id).attributeEqual("lv", std::to_string(level)).at(0);
}

// One row element from inline XML.
inline CfgXML inlineRow(const std::string& xml) { return *CfgXML("<t>" + xml + "</t>").children().at(0); }
