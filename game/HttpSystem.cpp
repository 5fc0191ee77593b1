#include "game/HttpSystem.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Base64.h"
#include "engine/services/Http.h"
#include "engine/services/Json.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Md5.h"
#include "game/Main.h"
#include "game/ProcessState.h"

// The build's server and default user id; a build may set other values.
#ifndef SG_GAME_SERVER_URL
#define SG_GAME_SERVER_URL "https://sanguo-gates.invalid"
#endif
#ifndef SG_GAME_SERVER_USER_ID
#define SG_GAME_SERVER_USER_ID "c2FuZ3VvLWdhdGVzIG9mZmxpbmUgcGxheWVyOiBubyBsb2dpbiBoYXMgYW5zd2VyZWQgeWV0Li4u"
#endif

namespace {

// The process's one client, kept with the rest of its state.
std::unique_ptr<HttpSystem>& singleton() { return Main::process.http; }

// A usable base address: http or https, no blanks; the trailing slashes go.
std::optional<std::string> baseAddress(std::string url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return std::nullopt;
    // A query or fragment mark is refused because paths are appended to the address. The cast
    // keeps bytes from 0x80 up from comparing as negative, and so as blanks, where char is signed.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#') return std::nullopt;
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (url == "http:" || url == "https:") return std::nullopt;
    return url;
}

// One character of a UTF-8 text: its code and its bytes. A byte that does
// not start a well-formed sequence counts as one character of its own.
struct Char {
    std::uint32_t code;
    std::size_t begin, end;
};

// Splits the text by the lead byte's length, then checks the continuation bytes. C3 A9 gives
// length 2 and code 3, then (3 << 6) \| 0x29 = 233. The entries are contiguous and cover the whole
// input, so a begin offset is a valid place to cut the text.
std::vector<Char> characters(std::string_view s) {
    std::vector<Char> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = 1;
        std::uint32_t code = b;
        if (b >= 0xC2 && b <= 0xDF) len = 2, code = b & 0x1F;
        else if (b >= 0xE0 && b <= 0xEF) len = 3, code = b & 0x0F;
        else if (b >= 0xF0 && b <= 0xF4) len = 4, code = b & 0x07;
        bool ok = len == 1 || i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            else code = (code << 6) | (c & 0x3F);
        }
        // A truncated or broken sequence falls back to its first byte alone, and the scan resumes
        // at the very next byte.
        if (!ok) len = 1, code = b;
        out.push_back({code, i, i + len});
        i += len;
    }
    return out;
}

// Null for a value that is not an object as well as for a missing name, so callers can chain
// lookups on any reply. The pointer points into v and lives no longer than it.
const nlohmann::json* member(const nlohmann::json& v, const char* name) {
    if (!v.is_object()) return nullptr;
    auto it = v.find(name);
    return it == v.end() ? nullptr : &*it;
}

// The text member out.<name> of a reply, or none.
std::optional<std::string> outText(const nlohmann::json& reply, const char* name) {
    const nlohmann::json* out = member(reply, "out");
    if (!out) return std::nullopt;
    const nlohmann::json* v = member(*out, name);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

}  // namespace

HttpSystem::Settings HttpSystem::Settings::buildDefault() { return {SG_GAME_SERVER_URL, SG_GAME_SERVER_USER_ID}; }

HttpSystem::Settings HttpSystem::Settings::fromEnvironment() {
    Settings s = buildDefault();
    if (const char* url = std::getenv("SANGUO_GATES_SERVER_URL"); url && *url) {
        if (auto base = baseAddress(url)) s.httpURL = *base;
        else engine::logWarn("SANGUO_GATES_SERVER_URL is not an http:// or https:// address; using the built-in server");
    }
    // An empty variable counts as unset. This id also becomes defaultUserId_, so uploads under it
    // wait for a login.
    if (const char* id = std::getenv("SANGUO_GATES_USER_ID"); id && *id) s.userId = id;
    return s;
}

HttpSystem::HttpSystem(Settings settings) : defaultUserId_(settings.userId) {
    // An address that baseAddress refuses is kept as given rather than replaced.
    httpURL = baseAddress(settings.httpURL).value_or(settings.httpURL);
    userId = settings.userId;
}

HttpSystem::~HttpSystem() { scope_.cut(); }

HttpSystem& HttpSystem::get_singleton() {
    if (!singleton()) singleton() = std::make_unique<HttpSystem>();
    return *singleton();
}

void HttpSystem::resetSingleton() { singleton().reset(); }

HttpSystem& HttpSystem::resetSingleton(Settings settings) {
    singleton().reset();
    singleton() = std::make_unique<HttpSystem>(std::move(settings));
    return *singleton();
}

void HttpSystem::attach(engine::KeyValueStore* store, std::function<std::string()> deviceId) {
    store_ = store;
    deviceId_ = std::move(deviceId);
}

void HttpSystem::init() {
    if (!store_) {
        engine::logError("game server: no store for the login; not logging in");
        return;
    }
    token = store_->getAs<std::string>(kTokenKey, "0");
    // A stored login far longer than any the server gives is damage: log in afresh.
    // The log says so without quoting it: a token is a secret.
    if (store_->has(kTokenKey) &&
        (!store_->get(kTokenKey).is_string() || token.empty() || token.size() > kMaxStoredLogin)) {
        engine::logWarn("game server: the stored \"" + std::string(kTokenKey) +
                        "\" is no login token; logging in by the device id");
        token = "0";
    }
    if (token == "0") {
        const std::string device = deviceId_ ? deviceId_() : std::string();
        HttpGetRequest(scope_, httpURL + "/?site=2&o=" + enc(device), [this](const std::string& r) { onLogin(r); });
    } else {
        const std::string stored = store_->getAs<std::string>(kUserIdKey, "");
        if (!stored.empty() && stored.size() <= kMaxStoredLogin)
            userId = stored;
        else if (store_->has(kUserIdKey))
            engine::logWarn("game server: the stored \"" + std::string(kUserIdKey) +
                            "\" is no user id; keeping " +
                            (userId == defaultUserId_ ? "the default one" : "the one in hand"));
        HttpGetRequest(scope_, httpURL + "/?token=" + enc(token), [this](const std::string& r) { onLogin(r); });
    }
}

// Serves both kinds of login request. A reply lacking either value changes nothing, so a stored
// token and user id stay in use.
void HttpSystem::onLogin(const std::string& reply) {
    const nlohmann::json v = engine::Json::tryParse(reply);
    const auto newToken = outText(v, "token");
    const auto newUser = outText(v, "u");
    if (!newToken || !newUser || newToken->empty() || newUser->empty()) {
        engine::logWarn("game server: login reply without a token and user id; staying offline");
        return;
    }
    token = *newToken;
    userId = *newUser;
    if (store_) {
        store_->set(kTokenKey, token);
        store_->set(kUserIdKey, userId);
    }
    // Set before the signal, so a listener that calls saveData can upload at once. Pumping comes
    // last, for a snapshot that was waiting for the login.
    bInit = true;
    onInit.emit();
    pumpUploads();
}

void HttpSystem::onHttpError(const std::string&) {}

std::string HttpSystem::withUser(const std::string& path) const { return httpURL + path + "?__u=" + enc(userId); }

void HttpSystem::syncData(engine::Scope& owner, Callback callback) {
    HttpGetRequest(owner, withUser("/sync/"), std::move(callback));
}

void HttpSystem::getTopWorld(engine::Scope& owner, Callback callback) {
    HttpGetRequest(owner, withUser("/top/world/"), std::move(callback));
}

// Only the newest unsent snapshot is kept: if A is uploading and B then C arrive, C replaces B and
// goes out once A has ended.
void HttpSystem::saveData(const std::string& snapshot) {
    waiting_ = snapshot;
    pumpUploads();
}

void HttpSystem::pumpUploads() {
    if (uploading_ || !waiting_) return;
    // Holds the snapshot back while the user id is still the default and no login has succeeded;
    // onLogin pumps again.
    if (!bInit && userId == defaultUserId_) return;
    std::string snapshot = std::move(*waiting_);
    // Moving the string out leaves the optional engaged, so without the reset the next pump would
    // upload a moved-from string.
    waiting_.reset();
    upload(std::move(snapshot));
}

// Two requests in a row, hint then post. Each way out must reach uploadEnded, or uploading_ stays
// true and no later snapshot is sent. A failed snapshot is dropped, not queued again.
void HttpSystem::upload(std::string snapshot) {
    uploading_ = true;
    // Built before the hint request, so both requests carry the same user id even if a login
    // changes it in between.
    const std::string postTo = withUser("/syncup/");
    get(
        scope_, withUser("/hint/"),
        [this, postTo, snapshot = std::move(snapshot)](const std::string& reply) {
            const auto hint = outText(engine::Json::tryParse(reply), "hint");
            if (!hint) {
                engine::logWarn("game server: hint reply without a hint; upload dropped");
                uploadEnded();
                return;
            }
            hintStr = *hint;
            post(scope_, postTo, uploadBody(hintStr, snapshot), [this](const std::string&) { uploadEnded(); },
                 [this] { uploadEnded(); });
        },
        [this] { uploadEnded(); });
}

void HttpSystem::uploadEnded() {
    uploading_ = false;
    pumpUploads();
}

void HttpSystem::HttpGetRequest(engine::Scope& owner, const std::string& address, Callback callback) {
    get(owner, address, std::move(callback), nullptr);
}

void HttpSystem::HttpPostRequest(engine::Scope& owner, const std::string& address, const std::string& body,
                                 Callback callback) {
    post(owner, address, body, std::move(callback), nullptr);
}

engine::Http::Reply HttpSystem::onReply(std::string what, Callback reply, std::function<void()> failed) {
    return [this, alive = scope_.token(), what = std::move(what), reply = std::move(reply),
            failed = std::move(failed)](const std::string& body) {
        if (alive.expired()) return;
        if (body.size() > kMaxReplyBytes) {
            engine::logWarn("game server: the reply to " + what + " is " + std::to_string(body.size()) +
                            " bytes, more than the " + std::to_string(kMaxReplyBytes) +
                            " a reply may hold; refused");
            onHttpError("reply too large");
            if (failed) failed();
            return;
        }
        if (reply) reply(body);
    };
}

engine::Http::Error HttpSystem::onError(std::function<void()> failed) {
    return [this, alive = scope_.token(), failed = std::move(failed)](const std::string& message) {
        // Must come before onHttpError, which is called through the captured this.
        if (alive.expired()) return;
        onHttpError(message);
        if (failed) failed();
    };
}

void HttpSystem::send(engine::Scope& owner, engine::HttpRequest request, Callback reply,
                      std::function<void()> failed) {
    request.maxReplyBytes = kMaxReplyBytes;
    std::string what = request.method + " " + engine::HttpRequest::safeUrl(request.url);
    engine::Http::instance().send(owner, std::move(request),
                                  onReply(std::move(what), std::move(reply), failed), onError(failed));
}

void HttpSystem::get(engine::Scope& owner, const std::string& address, Callback reply, std::function<void()> failed) {
    engine::HttpRequest r;
    r.url = address;
    send(owner, std::move(r), std::move(reply), std::move(failed));
}

void HttpSystem::post(engine::Scope& owner, const std::string& address, const std::string& body, Callback reply,
                      std::function<void()> failed) {
    engine::HttpRequest r;
    r.method = "POST";
    r.url = address;
    r.body = body;
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    send(owner, std::move(r), std::move(reply), std::move(failed));
}

// Percent-encodes byte by byte, so "a b/" becomes "a%20b%2F" and a multi-byte character gives one
// escape per byte. The reserve covers the worst case of three output characters per byte.
std::string HttpSystem::enc(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' ||
                          c == ')';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Hashes the first 32 characters, counted as characters and not bytes, so the cut never splits a
// multi-byte one. A shorter hint is hashed whole.
std::string HttpSystem::hintKey(std::string_view hint) {
    const auto chars = characters(hint);
    const std::size_t end = chars.size() > 32 ? chars[32].begin : hint.size();
    return engine::Md5::hex(hint.substr(0, end));
}

// Characters from the 33rd on each swap two mirrored places of the standard alphabet. "A" (65)
// gives i = 0 and swaps places 0 and 63; "a" (97) gives 32 and swaps 32 and 31. Codes outside 65
// to 128, such as digits, do nothing, and a repeated character undoes its own swap. A hint of 32
// characters or fewer leaves the alphabet standard.
std::string HttpSystem::hintAlphabet(std::string_view hint) {
    std::string alphabet(engine::Base64::kStandard);
    const auto chars = characters(hint);
    for (std::size_t k = 32; k < chars.size(); ++k) {
        const long i = static_cast<long>(chars[k].code) - 65;
        if (i >= 0 && i <= 63) std::swap(alphabet[static_cast<std::size_t>(i)], alphabet[static_cast<std::size_t>(63 - i)]);
    }
    return alphabet;
}

std::string HttpSystem::uploadBody(std::string_view hint, std::string_view snapshot) {
    const std::string hk = hintKey(hint);
    const std::string raw = engine::Base64::encode(snapshot, hintAlphabet(hint));
    // Base64 text can hold "+", "/" and "=", which have meanings of their own in a form body, so
    // it is escaped as well.
    return "hk=" + enc(hk) + "&raw=" + enc(raw);
}
