/*
 * Turns the text of a ranking reply into typed values for the screen. read() checks the outer
 * shape first and returns with result false if it does not fit; past that point a bad member costs
 * only its own value, or its own row if the row is no object. The small converters each accept any
 * JSON value and fall back to 0, an empty text or no value.
 */
#include "game/scene/rankScene/RankingReply.h"

#include <nlohmann/json.hpp>

#include "engine/services/Json.h"
#include "game/util/Utils.h"

namespace {

// A member of an object, or null when the object lacks it.
const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    // Static because a reference to it is returned. As a JSON null it fails every type test of the
    // converters, so a missing member and a null one are treated alike.
    static const nlohmann::json none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// The longest texts the own row shows for a number or a rank.
constexpr std::size_t kMaxNumberLength = 12;

}  // namespace

int RankingReply::number(const nlohmann::json& value) {
    // This test holds for unsigned values too. They are read separately because one above the
    // signed 64-bit maximum would turn negative if read as signed.
    if (value.is_number_integer()) {
        // Integers beyond a double's range of exact values still saturate.
        if (value.is_number_unsigned()) return Utils::toInt(static_cast<double>(value.get<std::uint64_t>()));
        return Utils::toInt(static_cast<double>(value.get<std::int64_t>()));
    }
    if (value.is_number_float()) return Utils::toInt(value.get<double>());
    if (value.is_string()) return Utils::toInt(Utils::realReading(value.get_ref<const std::string&>()));
    return 0;
}

std::string RankingReply::cleanText(const std::string& s, std::size_t maxLength) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size() && count < maxLength;) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length in bytes: 0xE5, which starts many Chinese characters,
        // lies below 0xF0 and means 3.
        std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A sequence cut off at the end is dropped. The check also guarantees that s[i + 1] exists
        // when the lead byte is C2.
        if (i + len > s.size()) break;
        // C0 controls, DEL and the C1 controls (U+0080..U+009F, lead byte C2).
        const bool control = lead < 0x20 || lead == 0x7F ||
                             (lead == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0);
        if (!control) {
            out.append(s, i, len);
            // Only kept characters count towards the limit: with maxLength 2, "a", a tab and "b"
            // give "ab".
            ++count;
        }
        i += len;
    }
    return out;
}

std::optional<std::string> RankingReply::text(const nlohmann::json& value, std::size_t maxLength) {
    if (value.is_string()) return cleanText(value.get_ref<const std::string&>(), maxLength);
    // A JSON number 12.7 becomes "12", while the text "12.7" stays as written.
    if (value.is_number()) return std::to_string(number(value));
    return std::nullopt;
}

// Integers keep all 64 bits here instead of going through number(), where saturation would make
// different large ids equal and mark the wrong row as the player's.
std::string RankingReply::idText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) return Utils::numberText(value.get<double>());
    return "";
}

RankingReply RankingReply::read(const std::string& replyText, engine::Random& random) {
    RankingReply reply;
    const nlohmann::json doc = engine::Json::tryParse(replyText);
    if (!doc.is_object()) return reply;
    const nlohmann::json& out = member(doc, "out");
    if (!out.is_object()) return reply;
    const nlohmann::json& topme = member(out, "topme");
    const nlohmann::json& tops = member(out, "tops");
    if (!topme.is_object() || !tops.is_array()) return reply;

    // Set once the shape fits, whatever the contents: an empty topme with an empty tops still
    // counts as a result, with no own texts and no rows.
    reply.result = true;
    reply.selfRank = text(member(topme, "rank"), kMaxNumberLength);
    reply.selfName = text(member(topme, "name"), kMaxNameLength);
    // In the reply the level is called xp and the stars are called score.
    reply.selfLevel = text(member(topme, "xp"), kMaxNumberLength);
    reply.selfStars = text(member(topme, "score"), kMaxNumberLength);

    reply.rows.reserve(std::min(tops.size(), kMaxRows));
    for (const nlohmann::json& row : tops) {
        // The limit counts kept rows, so skipped entries do not use it up.
        if (reply.rows.size() == kMaxRows) break;
        // A row that is no object has nothing to show.
        if (!row.is_object()) continue;
        const nlohmann::json& avatar = member(row, "avatar");
        std::optional<std::string> avatarText;
        if (avatar.is_string()) avatarText = avatar.get<std::string>();
        else if (avatar.is_number()) avatarText = std::to_string(number(avatar));
        reply.rows.emplace_back(number(member(row, "rank")), idText(member(row, "id")),
                                text(member(row, "name"), kMaxNameLength).value_or(""), avatarText,
                                number(member(row, "score")), number(member(row, "xp")),
                                text(member(row, "source"), std::string::npos).value_or(""), random);
    }
    return reply;
}
