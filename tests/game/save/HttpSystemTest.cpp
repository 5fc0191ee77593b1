/*
 * Checks the client that talks to the game server: how uploads are scrambled, how the login is
 * chosen and taken over, how uploads queue, and when replies are refused or dropped. Requests go
 * to a fake transport that records them, and a test answers or fails them by their index in that
 * record, then pumps so that the client sees the result. An upload takes two requests, a GET for a
 * hint and then a POST scrambled with that hint, and this order runs through the queue tests. The
 * default user id stands until a login reply with a token and an id is accepted.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/services/Base64.h"
#include "engine/services/Md5.h"
#include "tests/game/save/SaveWorld.h"

using nlohmann::json;

namespace {

const std::string kStd(engine::Base64::kStandard);
// Exactly 32 characters, the part of a hint that goes into the key; what a test appends after it
// affects only the alphabet.
const std::string kHint32 = "0123456789abcdef0123456789ABCDEF";

// Makes the swaps one after another on its own copy, so a position named twice is swapped twice.
std::string swapped(std::string a, std::initializer_list<std::pair<int, int>> pairs) {
    for (auto [i, j] : pairs) std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
    return a;
}

// The value of one member of a form body, percent-decoded.
std::string formValue(const std::string& body, const std::string& name) {
    const std::string key = name + "=";
    // The name has to stand at the very start or right after "&", so that a name which merely ends
    // in the one sought is not taken for it. rfind(key, 0) == 0 tests only the start.
    std::size_t at = body.rfind(key, 0) == 0 ? 0 : body.find("&" + key);
    if (at == std::string::npos) return "<none>";
    // Steps past the "=", whether `at` points to the name itself or to the "&" before it.
    at = body.find('=', at) + 1;
    // For the last member find gives npos; the length is then huge and substr stops at the end of
    // the body.
    const std::string raw = body.substr(at, body.find('&', at) - at);
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Decodes only when two characters follow, so "%2B" becomes "+" while a "%" too near the
        // end is copied as it is. The two must start with a hex digit, or stoi throws.
        if (raw[i] == '%' && i + 2 < raw.size()) {
            out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

class HttpSystemTest : public ::testing::Test {
protected:
    SaveWorld w;
    // A reference to the growing record, so sent().size() - 1 is always the request made last.
    const std::vector<engine::FakeTransport::Sent>& sent() { return w.fake->sent(); }
};

}  // namespace

// The first 32 characters of a hint give the key and the rest, the tail, turns the base-64
// alphabet.
TEST(HttpScramble, AlphabetKeyAndPacking) {
    struct Case {
        std::string tail;
        std::string alphabet;
    };
    // The expected swaps follow from the character codes: a tail character of code c exchanges
    // position c - 65 with position 63 - (c - 65). "Z" is 90, so 25 and 38 change places; "a" is
    // 97, so 32 and 31. "AA" makes the same swap twice and ends where it began. Codes below 65,
    // such as digits, ":" and "@", or too far above it, swap nothing.
    const Case cases[] = {
        {"", kStd},
        {"AZ", swapped(kStd, {{0, 63}, {25, 38}})},
        {"AA", kStd},
        {"0129:@", kStd},
        {"a", swapped(kStd, {{32, 31}})},
        {"\xc3\xa9", kStd},  // a character far above the alphabet
    };
    for (auto& c : cases) {
        SCOPED_TRACE("tail \"" + c.tail + "\"");
        const std::string hint = kHint32 + c.tail;
        EXPECT_EQ(HttpSystem::hintAlphabet(hint), c.alphabet);
        EXPECT_EQ(HttpSystem::hintKey(hint), engine::Md5::hex(kHint32));
    }
    // A hint shorter than 32 characters is hashed as it stands. The digests are written out here,
    // so they test Md5 itself too.
    EXPECT_EQ(HttpSystem::hintKey("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(HttpSystem::hintKey(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The first 32 characters, not bytes.
    const std::string wide = "赵" + kHint32.substr(1) + "Z";
    // The first character takes three bytes in UTF-8, so the 32 characters hashed are 34 bytes;
    // cutting at 32 bytes would give another key.
    EXPECT_EQ(HttpSystem::hintKey(wide), engine::Md5::hex("赵" + kHint32.substr(1)));

    // With the standard alphabet the raw text is base-64 without "=".
    struct Pack {
        std::string bytes, raw;
    };
    // One, two and three bytes give two, three and four characters. The bytes ff 00 split into 63,
    // 48 and 0, which are "/", "w" and "A"; the explicit length keeps the zero byte in the string.
    for (auto& p : {Pack{"M", "TQ"}, Pack{"Ma", "TWE"}, Pack{"Man", "TWFu"}, Pack{std::string("\xff\x00", 2), "/wA"}}) {
        const std::string body = HttpSystem::uploadBody(kHint32, p.bytes);
        EXPECT_EQ(formValue(body, "raw"), p.raw);
        EXPECT_EQ(formValue(body, "hk"), engine::Md5::hex(kHint32));
    }
    // A turned alphabet decodes back with the same alphabet.
    const std::string snap = R"({"name":"赵云","gold":+/})";
    const std::string hint = kHint32 + "AZqB";
    EXPECT_EQ(unscramble(formValue(HttpSystem::uploadBody(hint, snap), "raw"), HttpSystem::hintAlphabet(hint)), snap);
}

TEST(HttpScramble, PercentEncoding) {
    // Letters, digits and - _ . ! ~ * ' ( ) stay as they are; anything else is written byte by
    // byte in upper-case hex, so one Chinese character becomes three groups.
    const std::pair<std::string, std::string> cases[] = {
        {"+/=", "%2B%2F%3D"},
        {"!~*'()", "!~*'()"},
        {"a b", "a%20b"},
        {"赵", "%E8%B5%B5"},
        {"Az09-_.", "Az09-_."},
        {"&?#%", "%26%3F%23%25"},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(HttpSystem::enc(in), out) << in;
}

// A usable stored token logs in by token. Otherwise the device name goes into the request,
// percent-encoded like the token.
TEST_F(HttpSystemTest, LoginByDeviceOrStoredToken) {
    struct Case {
        const char* what;
        std::optional<json> token;
        std::string url;
        // The id the client holds straight after init(), before any reply.
        std::string userInHand;
        bool warned = false;  // a stored login it cannot use is said, never quoted
    };
    const Case cases[] = {
        {"no token", std::nullopt, "http://game.test/?site=2&o=device%201", kDefaultUser},
        {"token \"0\"", json("0"), "http://game.test/?site=2&o=device%201", kDefaultUser},
        {"token of the wrong type", json(7), "http://game.test/?site=2&o=device%201", kDefaultUser, true},
        {"stored token", json("t+1"), "http://game.test/?token=t%2B1", "stored-user"},
        {"a token of a megabyte", json(std::string(1 << 20, 't')), "http://game.test/?site=2&o=device%201",
         kDefaultUser, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpSystem http({"http://game.test/", kDefaultUser});
        engine::MemoryStore store;
        if (c.token) store.set("KT_token", *c.token);
        // Stored in every case, so the cases without a usable token show that the id is not taken
        // over without one.
        store.set("KT_userId", "stored-user");
        http.attach(&store, [] { return std::string("device 1"); });
        // The clients made in this loop share one transport, so requests are counted from here.
        const std::size_t before = sent().size();
        loggedLines().clear();
        http.init();
        ASSERT_EQ(sent().size(), before + 1);
        EXPECT_EQ(sent().back().request.method, "GET");
        EXPECT_EQ(sent().back().request.url, c.url);
        EXPECT_EQ(http.userId, c.userInHand);
        EXPECT_EQ(w.logged("stored \"KT_token\" is no login token"), c.warned);
        // Looks for a run of the megabyte token's letters, which would appear if the warning
        // quoted even part of it.
        EXPECT_FALSE(w.logged("ttttt"));
    }
}

// A login is taken only when token and id are both non-empty strings; anything less leaves the
// client and the store as they were.
TEST_F(HttpSystemTest, LoginRepliesOfTheWrongShapeChangeNothing) {
    const char* bad[] = {
        "not json", "", "[]", R"({"err":1})", R"({"out":"x"})", R"({"out":{"token":"T"}})",
        R"({"out":{"token":5,"u":"U"}})", R"({"out":{"token":"T","u":["U"]}})", R"({"out":{"token":"","u":"U"}})",
    };
    for (const char* reply : bad) {
        SCOPED_TRACE(reply);
        HttpSystem http({"http://game.test", kDefaultUser});
        engine::MemoryStore store;
        http.attach(&store, [] { return std::string("d"); });
        int inits = 0;
        http.onInit.connect([&] { ++inits; });
        http.init();
        w.fake->reply(sent().size() - 1, reply);
        w.pump();
        EXPECT_FALSE(http.bInit);
        EXPECT_EQ(inits, 0);
        // "0" stands for no login, which is why a stored "0" is treated like a missing token.
        EXPECT_EQ(http.token, "0");
        EXPECT_EQ(http.userId, kDefaultUser);
        EXPECT_FALSE(store.has("KT_token"));
        // Without a login, saving starts no upload.
        http.saveData("{}");
        EXPECT_FALSE(http.uploadInFlight());
    }

    // A good reply: token and id kept and stored (not flushed), one onInit.
    int inits = 0;
    w.http->onInit.connect([&] { ++inits; });
    w.http->init();
    w.fake->reply(sent().size() - 1, R"({"out":{"token":"T9","u":"U9","extra":1}})");
    w.pump();
    EXPECT_TRUE(w.http->bInit);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(w.http->token, "T9");
    EXPECT_EQ(w.http->userId, "U9");
    EXPECT_EQ(w.store.get("KT_token"), "T9");
    EXPECT_EQ(w.store.get("KT_userId"), "U9");
    EXPECT_EQ(w.store.flushes, 0);
    engine::Scope screen;
    // The callbacks may be null; the requests still go out, now under the id from the reply.
    w.http->syncData(screen, nullptr);
    w.http->getTopWorld(screen, nullptr);
    EXPECT_EQ(sent()[sent().size() - 2].request.url, "http://game.test/sync/?__u=U9");
    EXPECT_EQ(sent().back().request.url, "http://game.test/top/world/?__u=U9");
}

TEST_F(HttpSystemTest, UploadsWaitForTheLoginAndRunOneAtATime) {
    // Loaded and changed before any login, so both saves have to wait.
    auto save = w.load();
    save->set_exp(1);
    save->set_exp(2);
    EXPECT_TRUE(sent().empty()) << "nothing goes out under the default user id";
    EXPECT_TRUE(w.http->uploadWaiting());

    w.http->init();
    ASSERT_EQ(sent().size(), 1u);
    // The accepted login itself releases the waiting upload; no further save is needed.
    w.fake->reply(0, R"({"out":{"token":"T1","u":"U1"}})");
    w.pump();
    ASSERT_EQ(sent().size(), 2u);  // the newest snapshot only
    EXPECT_EQ(sent()[1].request.url, "http://game.test/hint/?__u=U1");

    // Two saves while the first upload is in flight: the later replaces the earlier.
    save->set_exp(3);
    save->set_exp(4);
    const std::string newest = save->snapshot();
    EXPECT_EQ(sent().size(), 2u);
    const std::string hint1 = kHint32 + "AZ";
    // The hint arrives after exp has gone to 4, yet the POST still carries 2: an upload keeps the
    // snapshot it started with.
    w.fake->reply(1, json{{"out", {{"hint", hint1}}}}.dump());
    w.pump();
    ASSERT_EQ(sent().size(), 3u);
    const auto& post1 = sent()[2].request;
    EXPECT_EQ(post1.method, "POST");
    EXPECT_EQ(post1.url, "http://game.test/syncup/?__u=U1");
    EXPECT_EQ(json::parse(unscramble(formValue(post1.body, "raw"), HttpSystem::hintAlphabet(hint1)))["data"]["exp"],
              2);
    EXPECT_EQ(formValue(post1.body, "hk"), engine::Md5::hex(kHint32));

    // The next upload starts only when the first has been answered.
    w.fake->reply(2, "ignored");
    w.pump();
    ASSERT_EQ(sent().size(), 4u);
    EXPECT_EQ(sent()[3].request.url, "http://game.test/hint/?__u=U1");
    // A different hint from the first, so an upload that reused the old key or alphabet would not
    // decode to the newest snapshot.
    const std::string hint2 = "ffffffffffffffffffffffffffffffffqq";
    w.fake->reply(3, json{{"out", {{"hint", hint2}}}}.dump());
    w.pump();
    ASSERT_EQ(sent().size(), 5u);
    EXPECT_EQ(unscramble(formValue(sent()[4].request.body, "raw"), HttpSystem::hintAlphabet(hint2)), newest);
    EXPECT_EQ(w.http->hintStr, hint2);
}

// Breaks the hint in three ways: a number instead of text, a failed connection and a body that is
// not JSON. The upload is given up each time, and a later snapshot, if one waits, asks for a hint
// of its own.
TEST_F(HttpSystemTest, AFailedOrMalformedHintSendsNothingAndFreesTheQueue) {
    w.logIn();
    auto save = w.load();
    save->set_exp(1);
    ASSERT_EQ(sent().size(), 1u);
    save->set_exp(2);
    w.fake->reply(0, R"({"out":{"hint":7}})");
    w.pump();
    ASSERT_EQ(sent().size(), 2u);  // no POST; the waiting snapshot goes next
    EXPECT_EQ(sent()[1].request.method, "GET");
    save->set_exp(3);
    w.fake->fail(1, "connection refused");
    w.pump();
    ASSERT_EQ(sent().size(), 3u);
    EXPECT_EQ(sent()[2].request.method, "GET");
    w.fake->reply(2, "<html>");
    w.pump();
    // Nothing was waiting this time, so the last failure sends nothing more.
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_FALSE(w.http->uploadInFlight());
}

TEST_F(HttpSystemTest, NoTokenInTheLog) {
    w.store.set("KT_token", "secret-token-42");
    w.store.set("KT_userId", "U7");
    w.http->init();
    w.fake->fail(0, "could not resolve host");
    w.pump();
    // The second way a token could reach the log: a reply that cannot be parsed and contains it.
    // The first is the failed request above, whose URL carries the stored token.
    w.http->onLogin("garbage secret-token-42");
    // Without any logged line the loop below would pass without checking anything.
    EXPECT_FALSE(loggedLines().empty());
    for (auto& line : loggedLines()) EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
}

TEST(HttpSettings, BuildDefaultsAndEnvironmentOverride) {
    const auto built = HttpSystem::Settings::buildDefault();
    EXPECT_EQ(built.userId.size(), 76u);
    EXPECT_EQ(built.httpURL.rfind("https://", 0), 0u);
    struct Case {
        const char* url;
        std::string expected;
    };
    // One trailing slash is removed, and plain http with a port is accepted. Another scheme or a
    // space in the address falls back to the built-in URL.
    const Case cases[] = {
        {"https://play.example.test/", "https://play.example.test"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"ftp://files.test", built.httpURL},
        {"https://a b", built.httpURL},
    };
    engine::setLogQuiet(true);
    for (auto& c : cases) {
        // The environment belongs to the whole process, so both variables are unset again below;
        // left in place they would reach later tests in the same run.
        setenv("SANGUO_GATES_SERVER_URL", c.url, 1);
        EXPECT_EQ(HttpSystem::Settings::fromEnvironment().httpURL, c.expected) << c.url;
    }
    setenv("SANGUO_GATES_USER_ID", "someone", 1);
    EXPECT_EQ(HttpSystem::Settings::fromEnvironment().userId, "someone");
    unsetenv("SANGUO_GATES_SERVER_URL");
    unsetenv("SANGUO_GATES_USER_ID");
    EXPECT_EQ(HttpSystem::Settings::fromEnvironment().httpURL, built.httpURL);
    engine::setLogQuiet(false);
}

// A request made for an owner: who is gone when its reply or error comes.
struct OwnedCase {
    const char* name;
    // What happens between sending the requests and answering them; `fails` chooses an error
    // instead of a reply.
    bool ownerGone, clientGone, fails;
    bool delivered;
};

class OwnedRequest : public ::testing::TestWithParam<OwnedCase> {};

TEST_P(OwnedRequest, CallsBackOnlyWhileItsOwnerAndTheClientLive) {
    const OwnedCase& c = GetParam();
    SaveWorld w;
    w.logIn();
    int calls = 0;
    {
        // Held by pointer so that it can be destroyed while its requests are still open.
        auto owner = std::make_unique<engine::Scope>();
        w.http->getTopWorld(*owner, [&calls](const std::string&) { ++calls; });
        w.http->HttpPostRequest(*owner, "http://game.test/x", "a=1", [&calls](const std::string&) { ++calls; });
        if (c.ownerGone) owner.reset();
        // The client is gone after this, so the lines below work only on the fake transport.
        if (c.clientGone) HttpSystem::resetSingleton();
        // The last two requests, the GET and the POST; their indexes are worked out once, before
        // anything is answered.
        for (std::size_t i : {w.fake->sent().size() - 2, w.fake->sent().size() - 1}) {
            if (c.fails) w.fake->fail(i, "timed out");
            else w.fake->reply(i, R"({"out":{}})");
        }
        // Pumped inside the block, while the owner in the OwnerAlive case still exists; after the
        // block it would be gone.
        w.pump();
    }
    // One call for each of the two requests, or none at all; an error does not reach these
    // callbacks.
    EXPECT_EQ(calls, c.delivered && !c.fails ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    HttpSystem, OwnedRequest,
    ::testing::Values(OwnedCase{"OwnerAlive", false, false, false, true},
                      OwnedCase{"OwnerGone", true, false, false, false},
                      OwnedCase{"OwnerGoneThenAnError", true, false, true, false},
                      OwnedCase{"ClientGone", false, true, false, false},
                      OwnedCase{"ClientGoneThenAnError", false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every reply the game reads is small; one past the cap is refused before it
// is parsed, naming the request, and the transport is told the cap.
TEST_F(HttpSystemTest, AReplyPastTheCapIsRefusedNamingTheRequest) {
    w.logIn();
    engine::Scope screen;
    struct Row {
        const char* name;
        std::size_t bytes;
        // Whether the callback gets the reply; a refused one is logged instead.
        bool taken;
    };
    for (const Row row :
         {Row{"a ranking of a few KB", 4000, true}, Row{"at the cap", HttpSystem::kMaxReplyBytes, true},
          Row{"one byte past", HttpSystem::kMaxReplyBytes + 1, false},
          Row{"just under the transport's 8 MB", (std::size_t{8} << 20) - 10, false}}) {
        SCOPED_TRACE(row.name);
        loggedLines().clear();
        int calls = 0;
        w.http->getTopWorld(screen, [&calls](const std::string&) { ++calls; });
        const std::size_t at = sent().size() - 1;
        EXPECT_EQ(sent()[at].request.maxReplyBytes, HttpSystem::kMaxReplyBytes);
        std::string body = R"({"out":{"tops":[],"pad":")";
        // Fills up to the exact size, leaving three bytes for the closing characters. The body
        // stays valid JSON, so only its length can be the reason for a refusal. The size wanted
        // must exceed the opening part plus those three bytes, or the subtraction wraps around.
        body += std::string(row.bytes - body.size() - 3, 'x') + "\"}}";
        ASSERT_EQ(body.size(), row.bytes);
        w.fake->reply(at, body);
        w.pump();
        EXPECT_EQ(calls, row.taken ? 1 : 0);
        EXPECT_EQ(w.logged("reply to GET http://game.test/top/world/"), !row.taken);
    }
    // An upload whose hint is too long ends there and frees the queue.
    auto save = w.load();
    save->set_exp(1);
    // Logged in already, so the save asked for its hint at once and that is the newest request.
    const std::size_t hint = sent().size() - 1;
    w.fake->reply(hint, std::string(HttpSystem::kMaxReplyBytes + 1, ' '));
    w.pump();
    EXPECT_EQ(sent().size(), hint + 1) << "no POST";
    EXPECT_FALSE(w.http->uploadInFlight());
}
