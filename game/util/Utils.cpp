/*
 * Turns table text into numbers, numbers back into text, and serves small text and asset helpers.
 * The three readings (integer, real, full) differ in how much of the text must be numeric, and
 * signal failure with NaN; parseInt, the isNaN text overloads and readReal are thin layers over
 * them. Digits are scanned by hand and converted with from_chars, which keeps the result
 * independent of the locale. The asset helpers share one lazily loaded list that can be replaced.
 */
#include "game/util/Utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above each base used here (2, 8, 10, 16), so a character that is no digit ends the
    // scan in readDigits.
    return 99;
}

std::size_t skipSpace(std::string_view s, std::size_t i) {
    while (i < s.size() && isSpace(s[i])) ++i;
    return i;
}

// Reads digits of one base from i on; returns how many were read.
std::size_t readDigits(std::string_view s, std::size_t i, int base, double& value) {
    std::size_t start = i;
    value = 0;
    while (i < s.size() && digitValue(s[i]) < base) {
        // Accumulating in a double lets long digit runs lose precision instead of overflowing an
        // integer.
        value = value * base + digitValue(s[i]);
        ++i;
    }
    return i - start;
}

// A decimal number with optional sign, fraction and exponent starting at i.
// Sets end to one past the longest such part (end == i when there is none).
double readDecimal(std::string_view s, std::size_t i, std::size_t& end) {
    end = i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::size_t intStart = i;
    while (i < s.size() && isDecimalDigit(s[i])) ++i;
    std::string_view intPart = s.substr(intStart, i - intStart);
    std::string_view fracPart;
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        while (j < s.size() && isDecimalDigit(s[j])) ++j;
        fracPart = s.substr(i + 1, j - i - 1);
        // The point is consumed only with a digit on one side: "5." and ".5" are numbers, a lone
        // "." is not.
        if (!intPart.empty() || !fracPart.empty()) i = j;
    }
    if (intPart.empty() && fracPart.empty()) return kNaN;

    long exponent = 0;
    std::string_view expPart;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            expNegative = s[j] == '-';
            ++j;
        }
        std::size_t k = j;
        while (k < s.size() && isDecimalDigit(s[k])) {
            // Growth stops once the value reaches 100000, so a very long exponent cannot overflow
            // the long. This copy only serves the out-of-range decision below; the converter gets
            // the full exponent text.
            if (exponent < 100000) exponent = exponent * 10 + (s[k] - '0');
            ++k;
        }
        // An exponent mark without digits is left unread: "5e+" reads as 5 with end at the "e",
        // which fullReading then rejects as a leftover.
        if (k > j) {
            expPart = s.substr(i, k - i);
            if (expNegative) exponent = -exponent;
            i = k;
        } else {
            exponent = 0;
        }
    }
    end = i;

    // Hand the normalised digits to the exact, locale-free converter.
    std::string text;
    text.reserve(intPart.size() + fracPart.size() + expPart.size() + 2);
    // The sign is left out here and applied at the return, because from_chars accepts no leading
    // plus. A missing integer part becomes "0", so ".5" is converted as "0.5".
    text.append(intPart.empty() ? std::string_view("0") : intPart);
    if (!fracPart.empty()) {
        text.push_back('.');
        text.append(fracPart);
    }
    text.append(expPart);
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the place of the first significant digit.
        std::string digits = std::string(intPart) + std::string(fracPart);
        std::size_t lead = digits.find_first_not_of('0');
        // Power of ten of the leading digit. "1e400" gives 1 - 1 - 0 + 400 = 400, so infinity;
        // "0.001e-400" gives 1 - 1 - 3 - 400 = -403, so zero.
        long place = static_cast<long>(intPart.size()) - 1 - static_cast<long>(lead) + exponent;
        value = place >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        return kNaN;
    }
    return negative ? -value : value;
}

} // namespace

bool Utils::isNaN(double value) { return std::isnan(value) || value == -1; }

bool Utils::isNaN(const std::optional<double>& value) { return !value || isNaN(*value); }

// Uses the full reading, so "12abc" is true here although parseInt reads 12 from it.
bool Utils::isNaN(std::string_view text) { return isNaN(fullReading(text)); }

bool Utils::isNaN(const std::optional<std::string>& text) {
    return !text || isNaN(std::string_view(*text));
}

bool Utils::isNaN(const char* text) { return text == nullptr || isNaN(std::string_view(text)); }

int Utils::parseInt(std::string_view text) { return toInt(integerReading(text)); }

int Utils::parseInt(const std::optional<std::string>& text) {
    return text ? parseInt(std::string_view(*text)) : 0;
}

int Utils::parseInt(const char* text) { return text ? parseInt(std::string_view(text)) : 0; }

double Utils::integerReading(std::string_view text) {
    std::size_t i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // The prefix is looked for after the sign, so "-0x1F" gives -31. "0x" with no hexadecimal
    // digit after it gives NaN, not 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    double value = 0;
    if (readDigits(text, i, base, value) == 0) return kNaN;
    return negative ? -value : value;
}

double Utils::integerReading(const std::optional<std::string>& text) {
    return text ? integerReading(std::string_view(*text)) : kNaN;
}

double Utils::integerReading(const char* text) {
    return text ? integerReading(std::string_view(text)) : kNaN;
}

double Utils::realReading(const char* text) { return text ? realReading(std::string_view(text)) : kNaN; }

double Utils::realReading(std::string_view text) {
    std::size_t end = 0;
    return readDecimal(text, skipSpace(text, 0), end);
}

double Utils::realReading(const std::optional<std::string>& text) {
    return text ? realReading(std::string_view(*text)) : kNaN;
}

double Utils::fullReading(std::string_view text) {
    std::size_t first = skipSpace(text, 0);
    std::size_t last = text.size();
    while (last > first && isSpace(text[last - 1])) --last;
    std::string_view s = text.substr(first, last - first);
    // A blank text is 0 here but NaN in realReading and integerReading, so the readings cannot be
    // swapped for one another.
    if (s.empty()) return 0;

    // Prefixes count only at the very start: "0x10" is 16, while "-0x10" falls through to the
    // decimal reading, stops after "-0" and gives NaN.
    if (s.size() > 2 && s[0] == '0') {
        int base = 0;
        char p = s[1];
        if (p == 'x' || p == 'X') base = 16;
        else if (p == 'o' || p == 'O') base = 8;
        else if (p == 'b' || p == 'B') base = 2;
        if (base != 0) {
            double value = 0;
            std::size_t n = readDigits(s, 2, base, value);
            // Requires the digits to reach the end of the text, so "0b12" gives NaN.
            return n == s.size() - 2 ? value : kNaN;
        }
    }
    std::size_t end = 0;
    double value = readDecimal(s, 0, end);
    return end == s.size() ? value : kNaN;
}

int Utils::toInt(double value) {
    if (std::isnan(value)) return 0;
    double t = std::trunc(value);
    // The limits are tested before the cast because converting a double outside int's range is
    // undefined. 3e9 gives 2147483647, and the infinities saturate the same way.
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

std::vector<std::string> Utils::split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The rest after the last separator is added even when empty, so "a,,b," gives "a",
            // "", "b", "" and the result has at least one entry.
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string Utils::cutText(std::string text, std::size_t chars) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < chars && at < text.size(); ++n) {
        const auto b = static_cast<unsigned char>(text[at]);
        // The lead byte announces the character's length. If a following byte is missing or is no
        // continuation byte, the length drops to 1, so the scan neither runs past the end nor
        // swallows the next character.
        std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        for (std::size_t k = 1; k < len; ++k)
            if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) len = 1;
        at += len;
    }
    if (at < text.size()) text.resize(at);
    return text;
}

std::string Utils::numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which to_chars would write as "-0".
    if (value == 0) return "0";
    // Fixed notation writes out every place: the largest double takes 309 digits, and the smallest
    // ones need over 320 decimals, so 400 leaves room.
    char buffer[400];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return "NaN";
    return std::string(buffer, ptr);
}

std::string Utils::portraitName(int id) {
    if (id < 1 || id > kPortraitCount) {
        engine::logWarn("portrait " + std::to_string(id) + " is outside 1.." + std::to_string(kPortraitCount) +
                        ": portrait 1 is shown");
        id = 1;
    }
    return "userIcon/" + std::to_string(id);
}

namespace {
// Held in a function so that it is constructed on first use. An empty optional means not loaded
// yet, which differs from a loaded list without entries.
std::optional<engine::AssetList>& sharedAssetList() {
    static std::optional<engine::AssetList> list;
    return list;
}
}  // namespace

const engine::AssetList& Utils::assetList() {
    auto& list = sharedAssetList();
    if (!list) list = engine::AssetList::load(engine::AssetList::defaultFolder());
    return *list;
}

// Called before the first assetList, this also prevents the default folder from being read. A
// later call changes the object that earlier references point to.
void Utils::useAssetList(engine::AssetList list) { sharedAssetList() = std::move(list); }

void Utils::AddAssets(engine::Manifest& manifest, const std::string& path) {
    const std::vector<std::string> pieces = split(path, '/');
    const std::string prefix = pieces.size() > 1 ? pieces[1] : std::string();
    // pieces[0] exists for any path, since split returns at least one entry; without a slash the
    // prefix is empty.
    manifest.addPack(assetList(), pieces[0], prefix);
}

bool Utils::readReal(const std::optional<std::string>& text, double& out) {
    const double v = realReading(text);
    // On false, out keeps its value, so a caller can preset a default. An empty text counts as no
    // value here, because realReading gives NaN for it.
    if (isNaN(v)) return false;
    out = v;
    return true;
}
