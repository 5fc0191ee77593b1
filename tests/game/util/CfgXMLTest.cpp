/*
 * Pins down how the config tables are parsed and queried, partly from small fixture files and
 * partly from inline XML. Lookups go from a document to a list of matching elements, which can be
 * filtered again or indexed for an optional row. The tests fix the rules callers lean on: keys
 * match as exact text, a missing attribute or row comes back empty instead of throwing, and a
 * malformed or missing document throws std::runtime_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/tables/CfgXML.h"
#include "game/tables/CfgXMLList.h"

namespace {

std::string fixture(const std::string& name) { return std::string(SG_FIXTURE_DIR) + "/cfg/" + name; }

// An empty result means the text parsed. Only std::runtime_error is caught, so another exception
// type escapes and fails the calling test.
std::string errorOf(const std::string& text, const std::string& name) {
    try {
        CfgXML doc(text, name);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(CfgXML, LookupNeverReturnsTheHeaderRow) {
    CfgXML setting = CfgXML::load(fixture("setting.xml"));
    CfgXMLList rows = setting.children();
    ASSERT_EQ(5u, rows.size());
    // The header is an ordinary element whose id is the text "ID". It counts among the five
    // children, so code that walks children() meets it at index 0, while a lookup of "001" passes
    // it by.
    EXPECT_EQ("ID", rows.at(0)->attribute("id"));

    CfgXMLList found = setting.attributeEqual("id", "001");
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("100,500", found.at(0)->attribute("data"));
    EXPECT_TRUE(setting.attributeEqual("id", "1").empty());
}

TEST(CfgXML, KeysCompareAsExactText) {
    CfgXML gates = CfgXML::load(fixture("tollgate.xml"));
    CfgXMLList one = gates.attributeEqual("id", "1");
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ("击退20个枪兵", one.at(0)->attribute("taskDesc"));
    EXPECT_TRUE(gates.attributeEqual("id", "01").empty());
    EXPECT_TRUE(gates.attributeEqual("id", " 1").empty());
    // An element that lacks the attribute never matches, not even the empty text.
    EXPECT_TRUE(gates.attributeEqual("name", "").empty());
    // A key need not be unique: the lookup returns both rows of that name, not just the first.
    EXPECT_EQ(2u, gates.attributeEqual("name", "吕布").size());
}

// The first filter leaves the four s001 rows and the second narrows that list by level. Level "3"
// has no row, so at(0) on the empty result gives an empty optional, which must be tested before
// use.
TEST(CfgXML, LevelRowsAreFoundInTwoSteps) {
    CfgXML upgrades = CfgXML::load(fixture("soldierUpgrade.xml"));
    CfgXMLList s001 = upgrades.attributeEqual("id", "s001");
    EXPECT_EQ(4u, s001.size());
    std::optional<CfgXML> lv1 = s001.attributeEqual("lv", "1").at(0);
    ASSERT_TRUE(lv1);
    EXPECT_EQ("25", lv1->attribute("atk"));
    EXPECT_FALSE(s001.attributeEqual("lv", "01").at(0));
    EXPECT_FALSE(s001.attributeEqual("lv", "3").at(0));
    EXPECT_EQ("20", s001.attributeEqual("lv", "20").at(0)->attribute("lv"));
}

TEST(CfgXML, AbsentAndEmptyAttributesDiffer) {
    CfgXML setting = CfgXML::load(fixture("setting.xml"));
    CfgXML contact = *setting.attributeEqual("id", "018").at(0);
    std::optional<std::string> data = contact.attribute("data");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ("", *data);
    EXPECT_FALSE(contact.attribute("missing").has_value());
    // Attribute names are case-sensitive: "id" found this row, "ID" finds nothing on it.
    EXPECT_FALSE(contact.attribute("ID").has_value());
}

TEST(CfgXML, AtIsNullOutsideTheList) {
    CfgXMLList empty;
    EXPECT_FALSE(empty.at(0));
    EXPECT_FALSE(empty.at(-1));

    CfgXMLList rows = CfgXML::load(fixture("goods.xml")).children();
    ASSERT_EQ(3u, rows.size());
    EXPECT_FALSE(rows.at(-1));
    EXPECT_FALSE(rows.at(3));
    ASSERT_TRUE(rows.at(2));
    EXPECT_EQ("g3", rows.at(2)->attribute("id"));
}

TEST(CfgXML, CharacterReferencesAreDecodedAndNothingTrimmed) {
    CfgXML talk = CfgXML::load(fixture("stageTalk.xml"));
    EXPECT_EQ("stageTalk", talk.tag());
    CfgXMLList lines = talk.attributeEqual("gate", "3");
    ASSERT_EQ(2u, lines.size());
    // The line break survives only as a character reference; XML turns a raw one inside an
    // attribute value into a space.
    EXPECT_EQ("来者何人！\n报上名来", lines.at(0)->attribute("jsonTalk"));

    CfgXML doc(R"(<r><n v=" a &amp; b " w="&#x41;&lt;"/></r>)");
    EXPECT_EQ(" a & b ", doc.children().at(0)->attribute("v"));
    EXPECT_EQ("A<", doc.children().at(0)->attribute("w"));
}

TEST(CfgXML, ChildrenAreElementsInDocumentOrder) {
    // Comments and text between the elements are skipped, leaving i = 1, 2 and 3. The element with
    // i = 4 is a grandchild of the root, so neither children() nor child("a") reaches it.
    CfgXML doc(R"(<?xml version="1.0"?><!-- c --><root>text<a i="1"/><!-- x --><b i="2"/><a i="3"><a i="4"/></a></root>)");
    EXPECT_EQ("root", doc.tag());
    CfgXMLList all = doc.children();
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ("2", all.at(1)->attribute("i"));
    CfgXMLList as = doc.child("a");
    ASSERT_EQ(2u, as.size());
    EXPECT_EQ("1", as.at(0)->attribute("i"));
    EXPECT_EQ("3", as.at(1)->attribute("i"));
    // The list filter looks at its own members, not their children.
    EXPECT_EQ(1u, as.attributeEqual("i", "3").size());
    EXPECT_TRUE(as.attributeEqual("i", "4").empty());
    EXPECT_EQ(1u, as.at(1)->attributeEqual("i", "4").size());

    // A list built from text holds the root element itself, not the root's children.
    CfgXMLList single(std::string_view("<t k=\"v\"/>"));
    ASSERT_EQ(1u, single.size());
    EXPECT_EQ("v", single.at(0)->attribute("k"));
}

TEST(CfgXML, RowsOutliveTheirRoot) {
    // The temporary document is destroyed at the end of this statement, so the row has to keep
    // alive whatever its attributes are read from.
    std::optional<CfgXML> row = CfgXML(R"(<r><n id="x" v="kept"/></r>)").children().at(0);
    ASSERT_TRUE(row);
    EXPECT_EQ("kept", row->attribute("v"));
}

TEST(CfgXML, ToStringWritesTheElementBack) {
    CfgXML doc(R"(<r><n id="s1" t="a&#xA;b"><m/></n></r>)");
    std::string text = doc.children().at(0)->toString();
    // The line feed in t must be written as a reference. Written raw it would read back as a
    // space, and the comparison with "a\nb" below would fail.
    EXPECT_EQ(std::string::npos, text.find('\n'));
    CfgXML again(text);
    EXPECT_EQ("n", again.tag());
    EXPECT_EQ("a\nb", again.attribute("t"));
    EXPECT_EQ(1u, again.child("m").size());
}

TEST(CfgXML, BrokenDocumentsFailNamingTheSource) {
    EXPECT_NE(std::string::npos, errorOf("<buildings><node id=\"b001\"></buildings>", "cfg/building.xml")
                                     .find("cfg/building.xml"));
    EXPECT_NE("", errorOf("", "cfg/empty.xml"));
    // A document needs a root element, so a comment alone is refused just like empty text.
    EXPECT_NE("", errorOf("<!-- only a comment -->", "cfg/comment.xml"));
    EXPECT_NE("", errorOf("<a x=\"1\" x=\"2\"/>", "cfg/twice.xml"));
    try {
        CfgXML::load(fixture("no-such-table.xml"));
        ADD_FAILURE() << "a missing table must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("no-such-table.xml"));
    }
}
