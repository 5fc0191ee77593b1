#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/tables/CfgXML.h"

namespace engine {
class AssetPack;
}
class ObjectVo;
class SkillVo;
class UnlockVo;

// The seventeen configuration tables and the two name lists, and the lookups
// over them. Read once; every screen and battle object asks them.
class Tables {
public:
    // A table without the row the game asks for (tips, settings, gates).
    class MissingRowError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The table stored under the key; null for any other key.
    const CfgXML* getXML(const std::string& key) const;
    // A soldier ("soldier"), hero ("hero", a BossVo), building ("building", a
    // BuildingVo) or weapon ("weapon", a WeaponVo) at a level; level 0 takes
    // the base row alone. Null when the type's table has no such id.
    std::shared_ptr<ObjectVo> getObjectData(const std::string& type, const std::string& id,
                                            int level = 0) const;
    // Null when no skill has the id; a missing level row leaves the base row.
    std::shared_ptr<SkillVo> getSkillData(const std::string& id, int level) const;
    // Null when the unlock table has no row for the id (no id reads as "null").
    std::shared_ptr<UnlockVo> getUnlockData(const std::optional<std::string>& id) const;
    // Task text of a gate, index 0 for gate 1; throws MissingRowError.
    std::string getTollgateDescribe(int index) const;
    // The data of settings "001" to "012"; throws MissingRowError.
    std::vector<std::string> getSetting() const;
    // Family name then given name; throws std::out_of_range for an index outside its list.
    std::string getRoleName(int lastNameIndex, int firstNameIndex) const;
    // Damage rate of an attacker type against a target type; "1" when the pair has no row.
    std::string getRestrictionRate(const std::string& attackerId, const std::string& targetId) const;
    // The tip's text with each "{}" replaced by the argument; throws MissingRowError.
    std::string getPublicTipById(const std::string& id, const std::string& argument = "") const;
    // The setting row with the id ("001" ...); throws MissingRowError.
    CfgXML getSettingRow(const std::string& id) const;
    // The data of one setting row; throws MissingRowError.
    std::string settingData(const std::string& id) const;

    // The seventeen tables, in loading order.
    static const std::vector<std::string>& tableKeys();

    std::map<std::string, CfgXML> xmlMap;
    std::vector<std::string> lastNameArray;
    std::vector<std::string> firstNameArray;

protected:
    // readCfg gives a cfg file's text by its name (e.g. "building.xml").
    void loadTables(const std::function<std::string(const std::string&)>& readCfg);
    // The same from the pack's "cfg/" files.
    void loadTables(const engine::AssetPack& commonPack);
    // The same from FOLDER/<key>.xml and FOLDER/name.xml (a checked-out cfg
    // folder); throws std::runtime_error naming a file it cannot read.
    void loadTables(const std::string& cfgFolder);
    // The table under the key; throws std::invalid_argument when none is loaded.
    const CfgXML& table(const std::string& key) const;
    std::optional<CfgXML> firstRow(const std::string& key, const std::string& id) const;
};
