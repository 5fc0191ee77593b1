/*
 * Pins down the text and hash helpers against known answers and checks how they fail. MD5 and
 * Base64 are compared with published vectors, Base64 also with rearranged alphabets. The JSON and
 * XML tests cover number formatting and character references, and require that a parse error names
 * the source given by the caller. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/services/Base64.h"
#include "engine/services/Json.h"
#include "engine/services/Md5.h"
#include "engine/services/Xml.h"

using namespace engine;

// The last two inputs, 62 and 80 bytes long, need a second 64-byte block: the first because the
// padding and length no longer fit, the second because of its data.
TEST(Md5, Rfc1321Vectors) {
    struct Case {
        const char* in;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto& c : cases) EXPECT_EQ(Md5::hex(c.in), c.hex) << '"' << c.in << '"';
}

TEST(Base64, StandardAlphabetMatchesRfc4648WithoutPadding) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {std::string("\x00\xff\xfe", 3), "AP/+"},
        // UTF-8 text ("三国"), then bytes that reach the last two characters.
        {"\xe4\xb8\x89\xe5\x9b\xbd", "5LiJ5Zu9"},
        {"\xfb\xff", "+/8"},
    };
    // The inputs are std::string and not C strings, so the one that starts with a zero byte keeps
    // its length of 3. Its bits 00 FF FE split into the groups 0, 15, 63 and 62, which gives
    // "AP/+".
    for (auto& c : cases) EXPECT_EQ(Base64::encode(c.in), c.out) << c.out;
}

TEST(Base64, PermutedAlphabetPicksByBitGroup) {
    // The alphabet reversed: every 6-bit group v picks character 63 - v of the standard one.
    std::string reversed(Base64::kStandard.rbegin(), Base64::kStandard.rend());
    for (std::string in : {"", "M", "Ma", "Man", "\xe4\xb8\x89\xe5\x9b\xbd hello"}) {
        const std::string standard = Base64::encode(in);
        const std::string permuted = Base64::encode(in, reversed);
        ASSERT_EQ(permuted.size(), standard.size());
        for (std::size_t i = 0; i < standard.size(); ++i)
            EXPECT_EQ(permuted[i], reversed[Base64::kStandard.find(standard[i])]) << in << " at " << i;
        // Without padding the length is the bit count divided by 6 and rounded up: one byte gives
        // 13 / 6 = 2 characters, two give 3 and three give 4.
        EXPECT_EQ(standard.size(), (in.size() * 8 + 5) / 6);
    }
    // Swapping positions 0 and 63 ("A" and "/") changes exactly those picks.
    std::string swapped(Base64::kStandard);
    std::swap(swapped[0], swapped[63]);
    // The bytes 00 0F FF split into the groups 0, 0, 63 and 63, so both swapped positions are used
    // twice.
    EXPECT_EQ(Base64::encode(std::string("\x00\x0f\xff", 3)), "AA//");
    EXPECT_EQ(Base64::encode(std::string("\x00\x0f\xff", 3), swapped), "//AA");
}

// One alphabet is too short and the other has 65 characters, as when the padding sign is appended
// by mistake. Both are refused even for a one-byte input.
TEST(Base64, AlphabetMustHave64Characters) {
    EXPECT_THROW(Base64::encode("x", "ABC"), std::invalid_argument);
    EXPECT_THROW(Base64::encode("x", std::string(Base64::kStandard) + "="), std::invalid_argument);
}

// Whole doubles lose their point, even one of thirteen digits, which must not turn into exponent
// form. NaN has no JSON spelling and becomes null. The keys come out sorted because the library's
// default object is an ordered map, whatever the order of insertion.
TEST(Json, WholeNumbersAreWrittenWithoutAPoint) {
    nlohmann::json v = {{"coin", 100.0}, {"neg", -3.0}, {"half", 2.5}, {"list", {1.0, 0.1, 7}}};
    v["nan"] = std::numeric_limits<double>::quiet_NaN();
    v["big"] = 1766260000000.0;
    EXPECT_EQ(Json::write(v),
              R"({"big":1766260000000,"coin":100,"half":2.5,"list":[1,0.1,7],"nan":null,"neg":-3})");
    EXPECT_EQ(Json::write("三国"), "\"三国\"");
}

TEST(Json, ParseErrorNamesTheSource) {
    EXPECT_EQ(Json::parse(R"({"a":[1,2]})", "reply")["a"][1], 2);
    try {
        Json::parse("{\"a\":", "login reply");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("login reply"), std::string::npos) << e.what();
    }
    // The non-throwing variant signals bad input through a discarded value, which callers must
    // test before reading it.
    EXPECT_TRUE(Json::tryParse("nope").is_discarded());
}

// Covers hexadecimal and decimal references and the named entities, in an attribute as well as in
// element text. The decimal 25991 is 0x6587, the second of the two Chinese characters expected.
TEST(Xml, CharacterReferencesAreDecoded) {
    auto doc = Xml::parse(R"(<rows><row id="1" text="&#x4E2D;&#25991; &amp; &lt;b&gt;">a&#x41;&quot;</row></rows>)",
                          "tip table");
    auto row = doc->document_element().child("row");
    EXPECT_STREQ(row.attribute("text").value(), "中文 & <b>");
    EXPECT_STREQ(row.child_value(), "aA\"");
}

TEST(Xml, ErrorsNameTheDocument) {
    // The three texts fail for different reasons: a mismatched end tag, no content at all, and
    // text without a root element. The last two have no broken tag, so the missing root has to
    // count as an error too.
    for (const char* text : {"<rows><row></rows>", "", "just text"}) {
        try {
            Xml::parse(text, "cfg/setting.xml");
            FAIL() << "no error for " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("cfg/setting.xml"), std::string::npos) << e.what();
        }
    }
}
