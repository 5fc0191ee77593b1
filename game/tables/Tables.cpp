/*
 * Loads the game's XML tables and builds value objects from their rows. The loadTables variants
 * for a pack and a folder only supply a reader to the first one, which parses each file into
 * xmlMap; this has to happen before any lookup, or table() throws. Lookups differ on a missing
 * row: objects, skills and unlock records come back null, gates, settings and tips throw
 * MissingRowError, and a restriction rate falls back to "1".
 */
#include "game/tables/Tables.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "engine/services/AssetPack.h"

#include "game/util/Utils.h"
#include "game/vo/BossVo.h"
#include "game/vo/BuildingVo.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/UnlockVo.h"
#include "game/vo/WeaponVo.h"

namespace {

std::string cfgName(const std::string& file) {
    return "cfg/" + file;
}

}  // namespace

// Each key serves both as the name in xmlMap and as the file name without its ending.
// getObjectData also relies on the "Upgrade" suffix to find a type's level table.
const std::vector<std::string>& Tables::tableKeys() {
    static const std::vector<std::string> keys = {
        "building", "buildingUpgrade", "soldier",     "soldierUpgrade", "hero",     "heroUpgrade",
        "weapon",   "weaponUpgrade",   "skill",       "skillUpgrade",   "tollgate", "tollgateObject",
        "unlock",   "stageTalk",       "restriction", "publicTip",      "setting"};
    return keys;
}

void Tables::loadTables(const std::function<std::string(const std::string&)>& readCfg) {
    for (const std::string& key : tableKeys()) {
        const std::string file = key + ".xml";
        // Loading again replaces a table. operator[] would not do here, because CfgXML has no
        // default constructor.
        xmlMap.insert_or_assign(key, CfgXML(readCfg(file), cfgName(file)));
    }

    // The name table is not put into xmlMap; only the two lists split from its first item are
    // kept.
    const CfgXML names(readCfg("name.xml"), "cfg/name.xml");
    const std::optional<CfgXML> item = names.child("item").at(0);
    if (!item) throw std::runtime_error("cfg/name.xml: no item element");
    lastNameArray = Utils::split(item->attribute("lastName").value_or(""));
    firstNameArray = Utils::split(item->attribute("firstName").value_or(""));
}

void Tables::loadTables(const engine::AssetPack& commonPack) {
    // The reader is handed a bare file name, and each variant adds its own folder in front.
    loadTables([&commonPack](const std::string& file) { return commonPack.getFile(cfgName(file)); });
}

void Tables::loadTables(const std::string& cfgFolder) {
    loadTables([&cfgFolder](const std::string& file) {
        const std::string path = cfgFolder + "/" + file;
        // Binary mode hands the parser the bytes unchanged, so the offsets in its errors fit the
        // file.
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read table " + path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    });
}

const CfgXML* Tables::getXML(const std::string& key) const {
    const auto it = xmlMap.find(key);
    return it == xmlMap.end() ? nullptr : &it->second;
}

const CfgXML& Tables::table(const std::string& key) const {
    const CfgXML* doc = getXML(key);
    if (!doc) throw std::invalid_argument("no table \"" + key + "\" is loaded");
    return *doc;
}

// Ids are compared as text, so "1" does not find "01". If an id occurs twice, the first row in the
// file wins.
std::optional<CfgXML> Tables::firstRow(const std::string& key, const std::string& id) const {
    return table(key).attributeEqual("id", id).at(0);
}

std::shared_ptr<ObjectVo> Tables::getObjectData(const std::string& type, const std::string& id,
                                                int level) const {
    const std::optional<CfgXML> row = firstRow(type, id);
    if (!row) return nullptr;
    std::optional<CfgXML> levelRow;
    // Level 0 means the base row alone, so the upgrade table is not even looked up. For weapon "3"
    // at level 2 the filters keep the weaponUpgrade rows with id "3" and then the one with lv "2".
    // If there is none, the object is still built, with an empty level row.
    if (level != 0) {
        levelRow = table(type + "Upgrade")
                       .attributeEqual("id", id)
                       .attributeEqual("lv", std::to_string(level))
                       .at(0);
    }
    // The type also picks the class; types not named here, such as "soldier", get a plain
    // ObjectVo.
    if (type == "building") return std::make_shared<BuildingVo>(*row, levelRow);
    if (type == "hero") return std::make_shared<BossVo>(*row, levelRow);
    if (type == "weapon") return std::make_shared<WeaponVo>(*row, levelRow);
    return std::make_shared<ObjectVo>(*row, levelRow);
}

std::shared_ptr<SkillVo> Tables::getSkillData(const std::string& id, int level) const {
    const std::optional<CfgXML> row = firstRow("skill", id);
    if (!row) return nullptr;
    // Unlike in getObjectData, level 0 is searched for as well, and a missing level row is again
    // passed on empty.
    const std::optional<CfgXML> levelRow =
        table("skillUpgrade").attributeEqual("id", id).attributeEqual("lv", std::to_string(level)).at(0);
    return std::make_shared<SkillVo>(*row, levelRow);
}

std::shared_ptr<UnlockVo> Tables::getUnlockData(const std::optional<std::string>& id) const {
    // An absent id is searched for as the text "null", so it gives no record unless the table has
    // a row of that name.
    const std::optional<CfgXML> row = firstRow("unlock", id.value_or("null"));
    if (!row) return nullptr;
    return std::make_shared<UnlockVo>(*row);
}

std::string Tables::getTollgateDescribe(int index) const {
    // Callers count gates from 0 and the table from 1: index 0 reads the row with id "1".
    const std::string id = std::to_string(index + 1);
    const std::optional<CfgXML> row = firstRow("tollgate", id);
    if (!row) throw MissingRowError("cfg/tollgate.xml has no gate with id \"" + id + "\"");
    return row->attribute("taskDesc").value_or("");
}

CfgXML Tables::getSettingRow(const std::string& id) const {
    std::optional<CfgXML> row = firstRow("setting", id);
    if (!row) throw MissingRowError("cfg/setting.xml has no setting with id \"" + id + "\"");
    // The explicit move is needed: *row is not a plain local variable, so it would be copied
    // otherwise.
    return std::move(*row);
}

std::string Tables::settingData(const std::string& id) const {
    // A missing row throws, while a row without the data attribute gives an empty text.
    return getSettingRow(id).attribute("data").value_or("");
}

std::vector<std::string> Tables::getSetting() const {
    std::vector<std::string> settings;
    for (int n = 1; n <= 12; ++n) {
        std::string id = std::to_string(n);
        // Pads the id to three digits: 7 becomes "007" and 12 becomes "012". Setting n ends up at
        // index n - 1, and one missing row makes the whole call throw.
        id.insert(0, 3 - id.size(), '0');
        settings.push_back(settingData(id));
    }
    return settings;
}

std::string Tables::getRoleName(int lastNameIndex, int firstNameIndex) const {
    auto pick = [](const std::vector<std::string>& list, int index, const char* which) -> const std::string& {
        // The negative test comes first, since the conversion to an unsigned type would hide the
        // sign.
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            throw std::out_of_range(std::string(which) + " index " + std::to_string(index) +
                                    " is outside the " + std::to_string(list.size()) +
                                    " names of cfg/name.xml");
        }
        return list[static_cast<std::size_t>(index)];
    };
    return pick(lastNameArray, lastNameIndex, "family-name") +
           pick(firstNameArray, firstNameIndex, "given-name");
}

std::string Tables::getRestrictionRate(const std::string& attackerId, const std::string& targetId) const {
    const std::optional<CfgXML> row =
        table("restriction").attributeEqual("myid", attackerId).attributeEqual("targetid", targetId).at(0);
    // A pair that is not listed gets "1"; a listed pair without a rate gets an empty text instead.
    if (!row) return "1";
    return row->attribute("hurtrate").value_or("");
}

std::string Tables::getPublicTipById(const std::string& id, const std::string& argument) const {
    const std::optional<CfgXML> row = firstRow("publicTip", id);
    if (!row) throw MissingRowError("cfg/publicTip.xml has no tip with id \"" + id + "\"");
    const std::string text = row->attribute("data").value_or("");
    // One pass over the tip's own text: an argument holding "{}" stays as it is.
    std::string out;
    std::size_t from = 0;
    // With the text "a{}b{}" and the argument "x", the first find stops at 1 and adds "a" and "x",
    // the next stops at 4 and adds "b" and "x", giving "axbx". The search resumes behind the
    // placeholder in the original text, never in the output.
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", from)) {
        out.append(text, from, at - from);
        out += argument;
        from = at + 2;
    }
    // Adds what follows the last placeholder, or the whole text if there was none. At the very end
    // of the text this adds nothing, which append allows.
    out.append(text, from, std::string::npos);
    return out;
}
