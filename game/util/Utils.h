#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AssetKind.h"
#include "engine/services/AssetList.h"
#include "engine/services/Manifest.h"

// Shared helpers of the game. The number readings below are how every table
// column is turned into a number; they never look at the C locale.
class Utils {
public:
    // True for NaN, an absent value and -1; false for every other number.
    static bool isNaN(double value);
    static bool isNaN(int value) { return value == -1; }
    static bool isNaN(const std::optional<double>& value);
    // A text counts by its full numeric reading: "-1" and "abc" are true, "" is false.
    static bool isNaN(std::string_view text);
    static bool isNaN(const std::optional<std::string>& text);
    static bool isNaN(const char* text);
    static bool isNaN(const std::string& text) { return isNaN(std::string_view(text)); }

    // Leading integer of the text; 0 for null or a text without one.
    static int parseInt(std::string_view text);
    static int parseInt(const std::optional<std::string>& text);
    static int parseInt(const char* text);
    static int parseInt(const std::string& text) { return parseInt(std::string_view(text)); }

    // Leading integer (decimal, or hexadecimal after 0x), NaN when there is none.
    static double integerReading(std::string_view text);
    static double integerReading(const std::optional<std::string>& text);
    static double integerReading(const std::string& text) { return integerReading(std::string_view(text)); }
    static double integerReading(const char* text);
    // Longest leading decimal number (sign, fraction, exponent), NaN when there is none.
    static double realReading(std::string_view text);
    static double realReading(const std::optional<std::string>& text);
    static double realReading(const std::string& text) { return realReading(std::string_view(text)); }
    static double realReading(const char* text);
    // The whole text as one number (blank is 0), NaN when any of it is not part of it.
    static double fullReading(std::string_view text);

    // Stores the real reading of a column's text unless it gives no value
    // (absent, not a number, or -1); answers whether it stored.
    static bool readReal(const std::optional<std::string>& text, double& out);

    // Truncates toward zero into an int; NaN gives 0, out-of-range values saturate.
    static int toInt(double value);

    // Splits at every comma; "" gives one empty entry.
    static std::vector<std::string> split(std::string_view text, char separator = ',');

    // A text cut to its first `chars` characters (UTF-8; a byte that starts no
    // well-formed character counts as one).
    static std::string cutText(std::string text, std::size_t chars);

    // Shortest plain decimal text of a number: 80, 0.8, -1.
    static std::string numberText(double value);

    // The common sheet's portrait "userIcon/N"; a stored id outside 1..29 shows portrait 1 (logged).
    static constexpr int kPortraitCount = 29;
    static std::string portraitName(int id);

    // Adds the files of pack P to the manifest: path "P" takes the whole pack,
    // "P/prefix" the files whose names begin with the prefix. A pack the asset
    // list lacks fails with "Missing asset pack" naming it.
    static void AddAssets(engine::Manifest& manifest, const std::string& path);
    // A file's kind by its extension.
    static engine::AssetKind inferFormat(std::string_view fileName) { return engine::inferKind(fileName); }

    // The generated asset list, read once from the build tree's assets folder.
    static const engine::AssetList& assetList();
    // Replaces it (tests, another assets folder).
    static void useAssetList(engine::AssetList list);
};

