/*
 * Pins down how configuration text becomes numbers and how numbers become text again. Two tables
 * of readings run through checkReadings, first under the default locale and then under one with a
 * decimal comma, and must give the same results. The remaining tests cover the layers around those
 * readings: integers with a zero fallback, the test for missing values, shortest decimal text, and
 * splitting on commas.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "game/util/Utils.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

struct Case {
    const char* text;
    double expected;
};

// NaN is unequal to itself, so an expected NaN needs its own branch. Other values are compared
// exactly, without tolerance.
void expectSame(double expected, double actual, const char* text) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << '"' << text << "\" gave " << actual;
    } else {
        EXPECT_EQ(expected, actual) << '"' << text << '"';
    }
}

// An integer reading skips leading white space, takes an optional sign and stops at the first
// character that does not fit, so "1e3" gives 1. Hexadecimal is accepted: 0x1A is 16 + 10 = 26. A
// prefix without digits, such as "0x", gives NaN rather than 0.
const std::vector<Case> kIntegerCases = {
    {" 12abc", 12}, {"3.9", 3},     {"0x1A", 26},  {"0X1a", 26},  {"-0x10", -16}, {"+5", 5},
    {"-7", -7},     {"\t\n42", 42}, {"1e3", 1},    {"007", 7},    {"", NaN},      {"abc", NaN},
    {"0x", NaN},    {"- 5", NaN},   {"+", NaN},    {"0xg", NaN},  {".5", NaN},
};

// A real reading takes the longest decimal prefix: "1e" and "1e+" drop the unfinished exponent and
// give 1, and "+.5e+1" is 0.5 times 10, so 5. Hexadecimal is not accepted here, so "0x1A" stops
// after the 0. The word "inf" gives NaN, but overflow such as 1e400 does give infinity.
const std::vector<Case> kRealCases = {
    {"0.75", 0.75},   {"1e3", 1000},  {".5", 0.5},     {"1e", 1},        {"inf", NaN},   {"Infinity", NaN},
    {"-1", -1},       {" 3.9kg", 3.9}, {"1e-2", 0.01}, {"5.", 5},         {"+.5e+1", 5},  {"-.25", -0.25},
    {"1,5", 1},       {"0x1A", 0},    {"2E2x", 200},   {"1e+", 1},        {"", NaN},      {"abc", NaN},
    {".", NaN},       {"-", NaN},     {"e3", NaN},     {"1e400", Inf},    {"-1e400", -Inf}, {"1e-400", 0},
    {"0.1", 0.1},     {"123456789012345678901234567890", 1.2345678901234568e29},
};

// Runs every reading once under the current locale.
void checkReadings() {
    for (const Case& c : kIntegerCases) expectSame(c.expected, Utils::integerReading(c.text), c.text);
    for (const Case& c : kRealCases) expectSame(c.expected, Utils::realReading(c.text), c.text);
    EXPECT_EQ("0.8", Utils::numberText(0.8));
    EXPECT_EQ("0.75", Utils::numberText(Utils::realReading("0.75")));
}

// Switches both the C and the C++ global locale for its lifetime, and puts both back on
// destruction. Check ok() first, since the named locale may not be installed.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) {
        // The returned string may be overwritten by the next setlocale call, so it is copied
        // before the locale changes.
        saved_ = std::setlocale(LC_ALL, nullptr);
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
        if (ok_) {
            // The std::locale constructor throws for an unknown name, so it runs only after
            // setlocale has accepted that name.
            savedGlobal_ = std::locale::global(std::locale(name));
        }
    }
    ~ScopedLocale() {
        // Setting a named global C++ locale also changes the C locale, so the saved C locale is
        // restored last.
        if (ok_) std::locale::global(savedGlobal_);
        std::setlocale(LC_ALL, saved_.c_str());
    }
    bool ok() const { return ok_; }

private:
    std::string saved_;
    std::locale savedGlobal_;
    bool ok_ = false;
};

} // namespace

TEST(NumberReading, IntegerAndRealReadings) { checkReadings(); }

TEST(NumberReading, SameUnderCommaDecimalLocale) {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        ScopedLocale locale(name);
        if (!locale.ok()) continue;
        // Without a comma in effect, the readings below would prove nothing about the locale.
        ASSERT_EQ(',', *std::localeconv()->decimal_point) << name;
        checkReadings();
        // One installed comma locale is enough. The skip is reached only when none of the three
        // could be set.
        return;
    }
    GTEST_SKIP() << "no comma-decimal locale installed (Debian locales-all)";
}

TEST(NumberReading, ParseIntGivesZeroWhenNoInteger) {
    EXPECT_EQ(0, Utils::parseInt(std::optional<std::string>()));
    EXPECT_EQ(0, Utils::parseInt(static_cast<const char*>(nullptr)));
    EXPECT_EQ(12, Utils::parseInt("12abc"));
    EXPECT_EQ(0, Utils::parseInt("abc"));
    EXPECT_EQ(0, Utils::parseInt(""));
    EXPECT_EQ(26, Utils::parseInt("0x1A"));
    EXPECT_EQ(-7, Utils::parseInt(std::optional<std::string>("-7")));
    // Values beyond the range of int are clamped to its limits instead of wrapping.
    EXPECT_EQ(std::numeric_limits<int>::max(), Utils::parseInt("99999999999"));
    EXPECT_EQ(std::numeric_limits<int>::min(), Utils::parseInt("-99999999999"));
}

TEST(NumberReading, IsNaNCountsMinusOneAndAbsenceAsMissing) {
    EXPECT_TRUE(Utils::isNaN(NaN));
    EXPECT_TRUE(Utils::isNaN(std::optional<double>()));
    EXPECT_TRUE(Utils::isNaN(-1.0));
    EXPECT_TRUE(Utils::isNaN(-1));
    EXPECT_FALSE(Utils::isNaN(0.0));
    EXPECT_FALSE(Utils::isNaN(3.5));
    // Only exactly -1 stands for a missing value; other negative numbers are real ones.
    EXPECT_FALSE(Utils::isNaN(-1.5));

    struct TextCase {
        const char* text;
        bool missing;
    };
    // A text counts by its whole reading, not by a leading number.
    for (const TextCase& c : std::vector<TextCase>{{"-1", true},   {"abc", true},  {"", false},     {"  ", false},
                                                   {"12abc", true}, {" 7 ", false}, {"0x1A", false}, {"-0x1", true},
                                                   {"1e", true},   {".5", false},  {"-1.0", true},  {"0", false}}) {
        // "12abc" counts as missing here although integerReading gives 12 for it. Empty and blank
        // texts count as present.
        EXPECT_EQ(c.missing, Utils::isNaN(c.text)) << '"' << c.text << '"';
    }
    EXPECT_TRUE(Utils::isNaN(std::optional<std::string>()));
}

TEST(NumberReading, NumberTextIsShortestPlainDecimal) {
    struct TextCase {
        double value;
        const char* text;
    };
    // The text has no exponent and no sign on zero, with just enough digits to tell the value from
    // its neighbours: 0.1 + 0.2 needs seventeen of them.
    for (const TextCase& c : std::vector<TextCase>{{80, "80"},
                                                   {0.8, "0.8"},
                                                   {-1, "-1"},
                                                   {-0.0, "0"},
                                                   {1000000, "1000000"},
                                                   {0.1 + 0.2, "0.30000000000000004"},
                                                   {0.05, "0.05"}}) {
        EXPECT_EQ(c.text, Utils::numberText(c.value));
    }
}

TEST(NumberReading, SplitKeepsEmptyEntries) {
    EXPECT_EQ((std::vector<std::string>{"7", "20", "30"}), Utils::split("7,20,30"));
    EXPECT_EQ((std::vector<std::string>{""}), Utils::split(""));
    // Three commas give four entries, so positions stay aligned when a value is left out.
    EXPECT_EQ((std::vector<std::string>{"a", "", "b", ""}), Utils::split("a,,b,"));
}
