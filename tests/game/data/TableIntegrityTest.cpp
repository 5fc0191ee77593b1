// Integrity of the shipped configuration tables (assets/common/cfg), read with
// pugixml directly so that a fault in the tables is told apart from a fault in
// the game's own reader.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Ends in a slash because a table's name and ".xml" are appended directly, giving for example
// cfg/hero.xml.
const std::string kCfgDir = std::string(SG_SOURCE_ROOT) + "/assets/common/cfg/";

// What a table's XML must look like: the file name without its extension, the root element's name
// and the name shared by its row elements.
struct TableShape {
    const char* file;
    const char* root;
    const char* row;
    const char* headerKey;    // column whose header text marks the header row; null: no header
    const char* headerValue;
};

// load() accepts only the names listed here, so a new table needs an entry before a test can read
// it.
const TableShape kTables[] = {
    {"building", "buildings", "node", "id", "ID"},
    {"buildingUpgrade", "buildingUpgrades", "level", "id", "ID"},
    {"goods", "goods", "good", nullptr, nullptr},
    {"hero", "heros", "node", "id", "ID"},
    {"heroUpgrade", "heroUpgrades", "level", "id", "ID"},
    {"name", "name", "item", nullptr, nullptr},
    {"publicTip", "settings", "node", nullptr, nullptr},
    {"rankList", "rankings", "ranking", nullptr, nullptr},
    {"restriction", "restriction", "node", "myid", "我方士兵ID"},
    {"setting", "settings", "node", "id", "ID"},
    {"skill", "skills", "skill", "id", "ID"},
    {"skillUpgrade", "skillUpgrades", "level", "id", "ID"},
    {"soldier", "soldier", "node", "id", "ID"},
    {"soldierUpgrade", "soldierUpgrades", "level", "id", "ID"},
    {"stageTalk", "stageTalk", "node", nullptr, nullptr},
    {"tollgate", "mission", "gate", "id", "ID"},
    {"tollgateObject", "gate", "object", "gate", "关卡ID"},
    {"unlock", "unlocks", "unlock", "id", "ID"},
    {"weapon", "equipment", "node", "id", "ID"},
    {"weaponUpgrade", "weaponUpgrades", "level", "id", "ID"},
};

// One parsed table; the header row (if the table has one) is left out of rows.
struct Table {
    // Nodes are plain handles into this document. Sharing ownership keeps them valid when a Table
    // is returned or copied; a node must not be used after the last Table holding its document is
    // gone.
    std::shared_ptr<pugi::xml_document> doc;
    std::vector<pugi::xml_node> rows;
};

const TableShape& shapeOf(const std::string& file) {
    for (const auto& t : kTables)
        if (file == t.file) return t;
    // Throwing makes a mistyped table name fail the test at once instead of looking like an empty
    // table.
    throw std::runtime_error("unknown table " + file);
}

// Throws when the file cannot be read or parsed. The header is dropped by position: for a table
// with a headerKey the first element goes, whatever it contains, and the check of its text is left
// to the first test below.
Table load(const std::string& file) {
    Table t;
    t.doc = std::make_shared<pugi::xml_document>();
    const std::string path = kCfgDir + file + ".xml";
    pugi::xml_parse_result res = t.doc->load_file(path.c_str());
    if (!res) throw std::runtime_error(path + ": " + res.description());
    const TableShape& shape = shapeOf(file);
    bool first = true;
    for (pugi::xml_node n : t.doc->document_element().children()) {
        // Stray text between rows is a node too; skipping it before looking at the flag keeps it
        // from being taken for the header.
        if (n.type() != pugi::node_element) continue;
        if (first && shape.headerKey) {
            first = false;
            continue;
        }
        first = false;
        t.rows.push_back(n);
    }
    return t;
}

// A missing attribute, or a null node, reads as an empty string, so callers that must tell missing
// from blank use has().
std::string text(pugi::xml_node n, const char* attr) { return n.attribute(attr).value(); }

// In pugixml, empty() on an attribute means that it does not exist. A column that is present with
// blank text therefore counts as had.
bool has(pugi::xml_node n, const char* attr) { return !n.attribute(attr).empty(); }

// Real reading of a column: absent or not a number gives nullopt.
std::optional<double> real(pugi::xml_node n, const char* attr) {
    pugi::xml_attribute a = n.attribute(attr);
    if (a.empty()) return std::nullopt;
    const char* s = a.value();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // strtod leaves end at the start when it finds no number, as with blank text. Trailing text is
    // ignored, so "12x" reads as 12.
    if (end == s) return std::nullopt;
    return v;
}

// A price or requirement: absent counts as -1 (none).
double orNone(pugi::xml_node n, const char* attr) { return real(n, attr).value_or(-1); }

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, ',')) out.push_back(cur);
    // getline yields no field after a final comma, so it is added by hand: "a,b," gives "a", "b"
    // and "". An empty input gives no fields at all.
    if (!s.empty() && s.back() == ',') out.push_back("");
    return out;
}

// Duplicates collapse, so this answers whether an id exists, not how often; the column can be
// changed for tables keyed by something else.
std::set<std::string> ids(const Table& t, const char* col = "id") {
    std::set<std::string> out;
    for (auto r : t.rows) out.insert(text(r, col));
    return out;
}

// Rows come back in file order, which need not be level order, and stay valid only while the
// table's document lives.
std::vector<pugi::xml_node> rowsOf(const Table& t, const std::string& id) {
    std::vector<pugi::xml_node> out;
    for (auto r : t.rows)
        if (text(r, "id") == id) out.push_back(r);
    return out;
}

// Sheets of the packs that units, effects and weapons are drawn from.
const std::set<std::string> kUnitSheets = {
    "barricade", "castle1", "castle2", "dunbing", "dunbing2", "gongbing", "gongbing2",
    "hero1", "hero2", "hero3", "lvbu", "qiangbing", "qiangbing2", "tower1", "tower2",
    "xiahoudun", "xuchu", "zhangliao"};
const std::set<std::string> kEffectSheets = {
    "chant", "cyclone", "fireball", "ice", "knifeLight", "penetrateArrow", "poison", "spears",
    "thunder", "ultimateSkill", "vertigo", "waterDragon", "whirlwind"};
const std::set<std::string> kWeaponSheets = {"weapon1", "weapon2", "weapon3", "weapon4", "weapon5"};
const std::set<std::string> kMaps = {"map1", "map2", "map3", "map4"};

// Describes how one upgrade table is to be checked: which ids belong to the player, which to the
// enemy, and which columns are held to a rising order.
struct LevelTable {
    const char* file;
    std::vector<std::string> owned;   // every level 1 to 20
    std::vector<std::string> none;    // no level rows at all
    // When false, the price checks on the owned rows are skipped.
    bool priced;
    std::vector<const char*> rising;  // stats that never fall with level
    std::vector<std::string> enemy;   // every level 1 to 20, never for sale
};

// A stat listed as rising need not be present in each row: the tests pass over rows without it, so
// a column that must be there needs a check of its own, as crit and splash have below.
const LevelTable kLevelTables[] = {
    {"soldierUpgrade", {"s001", "s002", "s003"}, {}, true, {"atk", "hp"}, {"s004", "s005", "s006"}},
    {"heroUpgrade", {"h001", "h012", "h013"}, {}, false, {"atk", "hp", "mp", "hprec", "mprec", "crit"},
     {"h002", "h003", "h004", "h005"}},
    {"weaponUpgrade", {"w001", "w002", "w003", "w004", "w005"}, {}, true, {"atk", "crit", "splash"}, {}},
    {"skillUpgrade",
     {"e004", "e005", "e006", "e007", "e008", "e009", "e010", "e011", "e111", "e112"},
     {}, true, {"atk1"}, {"e001", "e002", "e003"}},
};

}  // namespace

TEST(TableIntegrity, EveryTableParsesWithItsRootRowsAndHeader) {
    for (const auto& shape : kTables) {
        SCOPED_TRACE(shape.file);
        pugi::xml_document doc;
        const std::string path = kCfgDir + shape.file + ".xml";
        pugi::xml_parse_result res = doc.load_file(path.c_str());
        ASSERT_TRUE(res) << path << ": " << res.description();
        pugi::xml_node root = doc.document_element();
        EXPECT_STREQ(root.name(), shape.root);
        size_t count = 0;
        for (pugi::xml_node n : root.children()) {
            // With pugixml's default options comments and declarations are not kept in the tree,
            // so a node of another kind here is usually stray text between rows.
            ASSERT_EQ(n.type(), pugi::node_element);
            EXPECT_STREQ(n.name(), shape.row);
            ++count;
        }
        EXPECT_GT(count, 0u);
        pugi::xml_node first = root.first_child();
        if (shape.headerKey) {
            // Rows are dropped by position in load(), so this is what guarantees that the dropped
            // row really is a header and not data.
            EXPECT_STREQ(first.attribute(shape.headerKey).value(), shape.headerValue);
        } else {
            // tables without a header start with data: no column holds a description text
            for (pugi::xml_attribute a : first.attributes()) EXPECT_STRNE(a.value(), "ID");
        }
    }
}

TEST(TableIntegrity, LevelTablesHoldEveryLevelOfOwnedItemsExactlyOnce) {
    for (const auto& lt : kLevelTables) {
        SCOPED_TRACE(lt.file);
        Table t = load(lt.file);
        for (const auto& id : lt.owned) {
            SCOPED_TRACE(id);
            std::map<std::string, int> seen;
            // Levels are counted by their text, so "01" would be a level apart from "1" and show
            // up as a wrong size.
            for (auto r : rowsOf(t, id)) ++seen[text(r, "lv")];
            // Must come before the loop, because seen[...] inserts a zero for a missing level.
            // Twenty distinct keys, each of 1 to 20 found once, leave no room for an extra level.
            ASSERT_EQ(seen.size(), 20u);
            for (int lv = 1; lv <= 20; ++lv) EXPECT_EQ(seen[std::to_string(lv)], 1) << "lv " << lv;
        }
        for (const auto& id : lt.none) EXPECT_TRUE(rowsOf(t, id).empty()) << id;
    }
}

TEST(TableIntegrity, EnemyLevelRowsCoverEveryLevelUnpricedAndRising) {
    for (const auto& lt : kLevelTables) {
        SCOPED_TRACE(lt.file);
        Table t = load(lt.file);
        for (const auto& id : lt.enemy) {
            SCOPED_TRACE(id);
            // Integer keys give true level order; as text, "10" would sort before "2" and the
            // rising check would compare the wrong neighbours.
            std::map<int, pugi::xml_node> byLevel;
            // emplace reports false when the level is already there, so a duplicate row fails here
            // instead of being silently dropped.
            for (auto r : rowsOf(t, id)) EXPECT_TRUE(byLevel.emplace(std::atoi(r.attribute("lv").value()), r).second);
            ASSERT_EQ(byLevel.size(), 20u);
            EXPECT_EQ(byLevel.begin()->first, 1);
            std::map<std::string, double> last;
            for (auto& [lv, r] : byLevel) {
                // An enemy row may leave the price columns out, but one that is present must hold
                // exactly "-1", the mark for not for sale.
                for (const char* c : {"costCoin", "costGold"})
                    if (r.attribute(c)) {
                        EXPECT_EQ(text(r, c), "-1") << "lv " << lv << " " << c;
                    }
                for (const char* stat : lt.rising) {
                    // A level without the stat leaves the last value in place, so the next level
                    // that has it is compared across the gap.
                    if (!r.attribute(stat)) continue;
                    const double v = r.attribute(stat).as_double();
                    if (last.count(stat)) {
                        EXPECT_GE(v, last[stat]) << "lv " << lv << " " << stat;
                    }
                    last[stat] = v;
                }
            }
        }
    }
}

TEST(TableIntegrity, PricesRequirementsAndStatsFollowTheLevels) {
    for (const auto& lt : kLevelTables) {
        SCOPED_TRACE(lt.file);
        Table t = load(lt.file);
        for (const auto& id : lt.owned) {
            SCOPED_TRACE(id);
            std::vector<pugi::xml_node> rows = rowsOf(t, id);
            // Sorted by number, since the rising checks below compare each row with the ones
            // before it and file order is not relied on.
            std::sort(rows.begin(), rows.end(), [](pugi::xml_node a, pugi::xml_node b) {
                return std::atoi(a.attribute("lv").value()) < std::atoi(b.attribute("lv").value());
            });
            // Starting at -1, the value that means no requirement, lets the first row pass whether
            // or not it asks for something.
            double lastGate = -1, lastLvl = -1;
            std::map<std::string, double> last;
            for (auto r : rows) {
                const std::string lv = text(r, "lv");
                if (lt.priced) {
                    const double coin = orNone(r, "costCoin"), gold = orNone(r, "costGold");
                    // At least one of the two must be none. For s001 at level 1 a coin price of
                    // 100 passes as long as costGold is absent or -1.
                    EXPECT_TRUE(coin == -1 || gold == -1) << "lv " << lv << " charges both currencies";
                    // Level 20 is the last one in these tables, so there is nothing further to buy
                    // and both prices must be none.
                    if (lv == "20") {
                        EXPECT_EQ(coin, -1);
                        EXPECT_EQ(gold, -1);
                    }
                }
                // Rows without the column are passed over and do not reset lastGate. An explicit
                // -1 does take part, so it fails once an earlier level has asked for a gate.
                if (has(r, "needGate")) {
                    const double g = orNone(r, "needGate");
                    EXPECT_LE(g, 19) << "lv " << lv;
                    EXPECT_GE(g, lastGate) << "lv " << lv;
                    lastGate = g;
                }
                if (has(r, "needLvl")) {
                    const double l = orNone(r, "needLvl");
                    EXPECT_LE(l, 20) << "lv " << lv;
                    EXPECT_GE(l, lastLvl) << "lv " << lv;
                    lastLvl = l;
                }
                for (const char* col : lt.rising) {
                    const double v = orNone(r, col);
                    // Here -1 stands for an absent value. Recording it would lower the bar and
                    // hide a real fall between the levels on either side.
                    if (v == -1) continue;
                    if (last.count(col)) {
                        EXPECT_GE(v, last[col]) << col << " falls at lv " << lv;
                    }
                    last[col] = v;
                }
            }
        }
    }
}

TEST(TableIntegrity, WeaponLevelRowsCarryCritAndSplash) {
    Table t = load("weaponUpgrade");
    // Covers all rows of the table. The rising check skips absent columns, so a row lacking crit
    // or splash would pass there unnoticed.
    for (auto r : t.rows) {
        EXPECT_TRUE(has(r, "crit")) << text(r, "id") << " lv " << text(r, "lv");
        EXPECT_TRUE(has(r, "splash")) << text(r, "id") << " lv " << text(r, "lv");
    }
}

TEST(TableIntegrity, ShippedValuesThatTheGameRestsOn) {
    // Pins chosen cells to literal text, so a change of balance has to be made here as well. The
    // comparison is on strings, and "25.0" would not match "25".
    Table su = load("soldierUpgrade");
    auto row = [](const Table& t, const std::string& id, const std::string& lv) {
        for (auto r : t.rows)
            if (text(r, "id") == id && text(r, "lv") == lv) return r;
        // A row that is not found comes back as a null node, whose attributes read as empty text,
        // so the expectation fails with a clear message instead of crashing.
        return pugi::xml_node();
    };
    EXPECT_EQ(text(row(su, "s001", "1"), "atk"), "25");
    EXPECT_EQ(text(row(su, "s001", "1"), "hp"), "225");
    EXPECT_EQ(text(row(su, "s001", "1"), "costCoin"), "100");
    EXPECT_EQ(text(row(su, "s001", "15"), "costGold"), "2");
    EXPECT_EQ(text(row(su, "s002", "9"), "costCoin"), "11400");
    Table hu = load("heroUpgrade");
    EXPECT_EQ(text(row(hu, "h001", "1"), "hp"), "2200");
    EXPECT_EQ(text(row(hu, "h001", "20"), "exp"), "250000");
    EXPECT_EQ(text(row(hu, "h012", "11"), "hp"), "4810");
    Table wu = load("weaponUpgrade");
    EXPECT_EQ(text(row(wu, "w001", "19"), "costCoin"), "1150");
    EXPECT_EQ(text(row(wu, "w002", "5"), "atk"), "160");
    Table bu = load("buildingUpgrade");
    // Counts data rows only, as load() has already left the header out.
    EXPECT_EQ(bu.rows.size(), 100u);
    EXPECT_EQ(text(row(bu, "b004", "20"), "hp"), "27456");
    EXPECT_EQ(text(row(bu, "b003", "20"), "atk"), "240");
    Table sk = load("skillUpgrade");
    EXPECT_EQ(text(row(sk, "e111", "20"), "atk1"), "120");
    EXPECT_EQ(text(row(sk, "e112", "5"), "atkpos"), "500");
}

TEST(TableIntegrity, EveryNamedIdExistsInTheTableItNames) {
    Table soldier = load("soldier"), hero = load("hero"), building = load("building");
    Table weapon = load("weapon"), skill = load("skill"), gate = load("tollgate");
    // Keyed by the words used in the type column of tollgateObject, so a placed object is looked
    // up in the one table its type names and not in all three.
    const std::map<std::string, std::set<std::string>> byType = {
        {"soldier", ids(soldier)}, {"hero", ids(hero)}, {"building", ids(building)}};

    // level rows name items of their base tables
    const std::map<std::string, const Table*> base = {{"soldierUpgrade", &soldier},
                                                      {"heroUpgrade", &hero},
                                                      {"buildingUpgrade", &building},
                                                      {"weaponUpgrade", &weapon},
                                                      {"skillUpgrade", &skill}};
    for (const auto& [file, table] : base) {
        std::set<std::string> known = ids(*table);
        // Binding the loop to a member of the temporary Table keeps the whole Table alive, its
        // document included, so the row handles stay valid until the loop ends.
        for (auto r : load(file).rows) EXPECT_TRUE(known.count(text(r, "id"))) << file << " " << text(r, "id");
    }

    // placed objects, task units and unlock rows
    for (auto r : load("tollgateObject").rows) {
        auto it = byType.find(text(r, "type"));
        // Fatal, because the iterator is dereferenced on the next line.
        ASSERT_NE(it, byType.end()) << "gate " << text(r, "gate") << " type " << text(r, "type");
        EXPECT_TRUE(it->second.count(text(r, "id"))) << "gate " << text(r, "gate") << " " << text(r, "id");
        EXPECT_TRUE(ids(gate).count(text(r, "gate"))) << text(r, "gate");
        // A spawn row with a period of 0 or less would spawn a wave every frame.
        if (text(r, "type") != "building") {
            // The defaults, 3 for appear and 0 for interval, match those in spawnedBy(), which
            // divides by this same sum. A row with neither column gives 3 and passes; one with
            // both at 0 fails.
            EXPECT_GT(real(r, "appear").value_or(3) + real(r, "interval").value_or(0), 0)
                << "gate " << text(r, "gate") << " " << text(r, "id");
        }
    }
    // A gate's task may name a soldier, a hero or a building without saying which, so param1 is
    // checked against the union of the three.
    std::set<std::string> units = ids(soldier);
    for (const auto& s : {ids(hero), ids(building)}) units.insert(s.begin(), s.end());
    for (auto r : gate.rows) {
        EXPECT_TRUE(units.count(text(r, "param1"))) << "gate " << text(r, "id");
        EXPECT_TRUE(kMaps.count(text(r, "src"))) << "gate " << text(r, "id") << " map " << text(r, "src");
    }
    for (auto r : load("unlock").rows) {
        const std::string id = text(r, "id");
        // The first letter of the id picks the table: s for soldiers, w for weapons, and anything
        // else is looked up among the skills.
        const Table& t = id[0] == 's' ? soldier : id[0] == 'w' ? weapon : skill;
        EXPECT_TRUE(ids(t).count(id)) << "unlock " << id;
    }
    for (auto r : load("restriction").rows) {
        EXPECT_TRUE(ids(soldier).count(text(r, "myid"))) << text(r, "myid");
        EXPECT_TRUE(ids(soldier).count(text(r, "targetid"))) << text(r, "targetid");
    }

    // generals' special skills, and the art each row names
    for (auto r : hero.rows) {
        // Optional column holding a comma-separated list, so each entry is checked by itself;
        // heroes without it are passed over.
        if (has(r, "dazhao")) {
            for (const auto& s : split(text(r, "dazhao")))
                EXPECT_TRUE(ids(skill).count(s)) << text(r, "id") << " " << s;
        }
        EXPECT_TRUE(kUnitSheets.count(text(r, "src"))) << text(r, "id");
    }
    for (const Table* t : {&soldier, &building})
        for (auto r : t->rows) EXPECT_TRUE(kUnitSheets.count(text(r, "src"))) << text(r, "id");
    for (auto r : weapon.rows) EXPECT_TRUE(kWeaponSheets.count(text(r, "src"))) << text(r, "id");
    for (auto r : skill.rows)
        for (const auto& s : split(text(r, "src"))) {
            if (s == "poison1") continue;  // listed by the poison skill, matches no sheet and loads nothing
            EXPECT_TRUE(kEffectSheets.count(s)) << text(r, "id") << " " << s;
        }

    // story speakers: the player or a general whose portrait the battle sheet holds
    const std::set<std::string> portraits = {"h002", "h003", "h004", "h005"};
    for (auto r : load("stageTalk").rows) {
        const std::string who = text(r, "who"), camp = text(r, "camp");
        EXPECT_TRUE(ids(gate).count(text(r, "gate"))) << text(r, "gate");
        // The camp column must agree with the speaker: 1 for the player and -1 for a general.
        if (who == "me") {
            EXPECT_EQ(camp, "1");
        } else {
            EXPECT_TRUE(portraits.count(who) && ids(hero).count(who)) << who;
            EXPECT_EQ(camp, "-1") << who;
        }
    }
}

namespace {

// Units a spawn row has put on the field after t seconds (t may be infinite).
double spawnedBy(pugi::xml_node r, double t) {
    const double appear = real(r, "appear").value_or(3);
    const double interval = real(r, "interval").value_or(0);
    // An absent repeat becomes -1, which means waves without end, whereas an explicit 0 means the
    // row spawns nothing.
    const int repeat = has(r, "repeat") ? std::atoi(r.attribute("repeat").value()) : -1;
    const int num = has(r, "sdNum") ? std::atoi(r.attribute("sdNum").value()) : 1;
    if (repeat == 0 || t < appear) return 0;
    // Handled apart from the formula: an endless row supplies any number of units, and a limited
    // one gives repeat times num.
    if (t == std::numeric_limits<double>::infinity())
        return repeat < 0 ? t : static_cast<double>(repeat) * num;
    // The first wave comes at appear and the next ones every appear + interval, not every
    // interval. With appear 3, interval 2 and t 20 the waves fall at 3, 8, 13 and 18: floor(17 /
    // 5) + 1 = 4. With repeat 3 and num 2 that is cut to 3 waves and 6 units.
    double waves = std::floor((t - appear) / (appear + interval)) + 1;
    if (repeat > 0) waves = std::min<double>(waves, repeat);
    return waves * num;
}

}  // namespace

TEST(TableIntegrity, EveryGateHasBothCastlesAndAReachableTask) {
    Table gate = load("tollgate"), objects = load("tollgateObject"), hero = load("hero");
    // Gates refer to their general by display name while placed objects use ids, so this map joins
    // the two. If two heroes shared a name, the later row would win.
    std::map<std::string, std::string> generalByName;
    for (auto r : hero.rows) generalByName[text(r, "name")] = text(r, "id");

    for (int g = 1; g <= 20; ++g) {
        const std::string id = std::to_string(g);
        SCOPED_TRACE("gate " + id);
        std::vector<pugi::xml_node> gateRows;
        for (auto r : gate.rows)
            if (text(r, "id") == id) gateRows.push_back(r);
        // One row per gate is required before gateRows[0] is used: none would make the access
        // invalid, and two would leave the task ambiguous.
        ASSERT_EQ(gateRows.size(), 1u);
        pugi::xml_node row = gateRows[0];
        std::vector<pugi::xml_node> objs;
        for (auto r : objects.rows)
            if (text(r, "gate") == id) objs.push_back(r);

        // Counts placement rows, not units: a spawn row that sends many soldiers still counts as
        // one.
        auto placed = [&](const std::string& uid, const char* camp) {
            return std::count_if(objs.begin(), objs.end(), [&](pugi::xml_node r) {
                return text(r, "id") == uid && text(r, "camp") == camp;
            });
        };
        EXPECT_GE(placed("b001", "1"), 1);
        EXPECT_GE(placed("b005", "-1"), 1);

        // Naming a general is optional, but a gate that does so must also place that hero on its
        // field.
        if (has(row, "name") && !text(row, "name").empty()) {
            ASSERT_TRUE(generalByName.count(text(row, "name"))) << text(row, "name");
            const std::string general = generalByName[text(row, "name")];
            EXPECT_TRUE(std::any_of(objs.begin(), objs.end(), [&](pugi::xml_node r) {
                return text(r, "type") == "hero" && text(r, "id") == general;
            })) << "the gate's general " << general << " is not placed";
        }

        const std::string type = text(row, "taskType"), unit = text(row, "param1");
        // A missing or unreadable param2 turns into 0 and is stopped by the ASSERT_GT below;
        // otherwise a target of 0 would count as reached by any gate.
        const int count = std::atoi(row.attribute("param2").value());
        const double limit = real(row, "timelimit").value_or(0);
        ASSERT_GT(count, 0);
        // To protect a unit, the player's camp must have at least count rows of it, and no row of
        // the same id may stand in the enemy camp.
        if (type == "protect") {
            EXPECT_GE(placed(unit, "1"), count) << unit;
            for (auto r : objs)
                if (text(r, "id") == unit) {
                    EXPECT_EQ(text(r, "camp"), "1") << unit << " placed for the enemy";
                }
        } else {
            ASSERT_EQ(type, "kill");
            double reachable = 0;
            // Without a time limit the horizon is infinite, so an endless spawn row satisfies any
            // count while a limited one must add up by itself.
            const double horizon = limit > 0 ? limit : std::numeric_limits<double>::infinity();
            for (auto r : objs) {
                if (text(r, "id") != unit) continue;
                // A building is there once per row, while other types add up over time. With a
                // limit of 60 and a row that sets no spawn column, waves come every 3 seconds from
                // second 3, giving floor(57 / 3) + 1 = 20 units.
                reachable += text(r, "type") == "building" ? 1 : spawnedBy(r, horizon);
            }
            EXPECT_GE(reachable, count) << unit << " cannot reach its count";
        }
    }
}

TEST(TableIntegrity, SettingsTipsTextsAndNames) {
    Table setting = load("setting"), tip = load("publicTip");
    auto once = [](const Table& t, const std::string& id) {
        return std::count_if(t.rows.begin(), t.rows.end(), [&](pugi::xml_node r) { return text(r, "id") == id; });
    };
    // Pads to the three digits used by the ids: 7 becomes "007" and 108 stays "108". The number
    // must stay below 1000, since the unsigned 3 - size would wrap round for a longer one.
    auto three = [](int i) {
        std::string s = std::to_string(i);
        return std::string(3 - s.size(), '0') + s;
    };
    for (int i = 1; i <= 19; ++i) EXPECT_EQ(once(setting, three(i)), 1) << "setting " << three(i);
    for (int i = 1; i <= 14; ++i) EXPECT_EQ(once(tip, three(i)), 1) << "tip " << three(i);
    for (int i = 101; i <= 108; ++i) {
        EXPECT_EQ(once(tip, three(i)), 1) << "tip " << i;
        for (auto r : tip.rows)
            if (text(r, "id") == three(i)) {
                EXPECT_FALSE(text(r, "data").empty()) << "tip " << i;
            }
    }
    for (const char* id : {"013", "014"})
        for (auto r : setting.rows)
            if (text(r, "id") == id) {
                // These two settings are read as whole numbers, and atoi gives 0 for blank or
                // non-numeric text, so such text fails as well.
                EXPECT_GT(std::atoi(r.attribute("data").value()), 0) << "setting " << id;
            }

    for (auto r : load("stageTalk").rows) {
        const std::string line = text(r, "jsonTalk");
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find(','), std::string::npos) << "gate " << text(r, "gate") << ": " << line;
    }

    Table names = load("name");
    // The whole table is one row holding two long comma-separated lists, and the lines below index
    // that row directly.
    ASSERT_EQ(names.rows.size(), 1u);
    const auto given = split(text(names.rows[0], "firstName"));
    const auto family = split(text(names.rows[0], "lastName"));
    EXPECT_GE(given.size(), 50u);
    EXPECT_GE(family.size(), 100u);
    for (const auto& list : {given, family})
        for (const auto& n : list) {
            // split() keeps empty fields, so a doubled or trailing comma in the list is caught
            // here.
            EXPECT_FALSE(n.empty());
            EXPECT_EQ(n.find(' '), std::string::npos) << n;
        }
}

TEST(TableIntegrity, SkillDescriptionsUseTheirPlaceholders) {
    // Lists the placeholders each skill's description must use. An empty set, as for e009, means
    // that none of the five may appear.
    const std::map<std::string, std::set<std::string>> want = {
        {"e001", {"atkpos", "atkrange", "atk1", "atk2"}}, {"e002", {"atkpos", "atkrange", "atk1"}},
        {"e003", {"atkrange", "atk1", "atk2", "atk3"}},   {"e004", {"atk1"}},
        {"e005", {"atk1"}},                               {"e006", {"atk1"}},
        {"e007", {"atkrange", "atk1"}},                   {"e008", {"atkpos", "atkrange", "atk2", "atk1"}},
        {"e009", {}}, {"e010", {}}, {"e011", {}},
        {"e111", {"atkpos", "atkrange", "atk1"}},         {"e112", {"atkpos", "atkrange", "atk2", "atk1"}}};
    Table skill = load("skill");
    // Equal size catches a skill added to the table or removed from it, and the lookup in the loop
    // catches an id that is not listed above.
    ASSERT_EQ(skill.rows.size(), want.size());
    for (auto r : skill.rows) {
        const std::string id = text(r, "id"), desc = text(r, "desc");
        ASSERT_TRUE(want.count(id)) << id;
        EXPECT_FALSE(desc.empty()) << id;
        for (const char* p : {"atk1", "atk2", "atk3", "atkpos", "atkrange"}) {
            // The braces are part of the search, so the bare word atk1 in a description does not
            // count as the placeholder {atk1}.
            const bool present = desc.find(std::string("{") + p + "}") != std::string::npos;
            // Compares both ways: a missing placeholder fails, and so does one that the skill is
            // not expected to have.
            EXPECT_EQ(present, want.at(id).count(p) == 1) << id << " {" << p << "}";
        }
    }
    for (auto r : load("goods").rows) EXPECT_FALSE(text(r, "desc").empty()) << text(r, "id");
}
