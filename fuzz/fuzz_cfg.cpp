// Fuzzes the table reader and the value objects built from its rows: any text
// either parses or is refused with an error naming the table; every row then
// reads into every kind of value object without fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/tables/CfgXML.h"
#include "game/vo/BossVo.h"
#include "game/vo/BuildingVo.h"
#include "game/vo/GoodVo.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/TollgateObjVo.h"
#include "game/vo/TollgateVo.h"
#include "game/vo/UnlockVo.h"
#include "game/vo/WeaponVo.h"

namespace {

constexpr std::string_view kSource = "cfg/fuzz.xml";

void mustName(const std::exception& e) {
    if (std::string_view(e.what()).find(kSource) != std::string_view::npos) return;
    std::fprintf(stderr, "table error without the table's name: %s\n", e.what());
    std::abort();
}

// Each row as a base row with the next one as its level row, as the game pairs them.
void readRows(const CfgXML& table) {
    const CfgXMLList rows = table.children();
    const std::vector<CfgXML> list(rows.begin(), rows.end());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CfgXML& row = list[i];
        const std::optional<CfgXML> level =
            i + 1 < list.size() ? std::optional<CfgXML>(list[i + 1]) : std::nullopt;

        ObjectVo object(row, level);
        object.setLevelInfo(row);
        BossVo boss(row, level);
        BuildingVo building(row, level);
        WeaponVo weapon(row, level);
        weapon.setLevelInfo(std::nullopt);
        SkillVo skill(row, level);
        (void)skill.getDesc();
        GoodVo good(row);
        UnlockVo unlock(row);
        TollgateObjVo spawn(row);
        TollgateVo gate(row, row.children());

        (void)row.tag();
        (void)row.toString();
        (void)row.attributeEqual("id", row.attribute("id").value_or(""));
        (void)rows.at(static_cast<long>(i));
    }
    (void)rows.at(-1);
    (void)rows.attributeEqual("id", "001");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<CfgXML> table;
    try {
        table.emplace(text, kSource);
    } catch (const std::exception& e) {
        mustName(e);
        return 0;
    }
    readRows(*table);
    return 0;
}
