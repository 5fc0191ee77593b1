// Fuzzes the game-server client with whatever a server (or anything posing as
// one) may answer: the login reply, the hint reply of an upload and its post,
// the sync and ranking replies, around a transport error. None may crash the game,
// and no token taken from a reply may reach the log.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/services/Base64.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/Http.h"
#include "engine/services/MemoryStore.h"
#include "engine/core/Random.h"
#include "game/HttpSystem.h"
#include "game/scene/rankScene/RankingReply.h"

namespace {

std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
}

engine::Driver& driver() {
    static engine::Driver* d = [] {
        engine::setLogQuiet(true);
        engine::setLogHook([](engine::LogLevel, const std::string& line) { logged().push_back(line); });
        return new engine::Driver();
    }();
    return *d;
}

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "game server: %s (%s)\n", what, detail.c_str());
    std::abort();
}

// Answers every request not yet answered with the body, then lets the replies arrive.
void answerAll(engine::FakeTransport& fake, const std::string& body, std::size_t& answered) {
    while (answered < fake.sent().size()) fake.reply(answered++, body);
    driver().step(2);
}

void checkStatics(const std::string& text) {
    const std::string alphabet = HttpSystem::hintAlphabet(text);
    std::string sorted = alphabet, standard(engine::Base64::kStandard);
    std::sort(sorted.begin(), sorted.end());
    std::sort(standard.begin(), standard.end());
    if (sorted != standard) fault("hint alphabet is not a reordering of base 64", alphabet);
    if (HttpSystem::hintKey(text).size() != 32) fault("hint key is not an MD5", HttpSystem::hintKey(text));
    // Only unreserved characters and whole %XX escapes.
    const std::string e = HttpSystem::enc(text);
    const std::string keep = "-_.!~*'()";
    for (std::size_t i = 0; i < e.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(e[i]);
        if (std::isalnum(c) || keep.find(e[i]) != std::string::npos) continue;
        if (e[i] == '%' && i + 2 < e.size() && std::isxdigit(static_cast<unsigned char>(e[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(e[i + 2]))) {
            i += 2;
            continue;
        }
        fault("percent-encoding left a reserved character", e);
    }
    (void)HttpSystem::uploadBody(text, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    driver();
    const std::string reply(reinterpret_cast<const char*>(data), size);
    logged().clear();
    checkStatics(reply);

    auto fake = std::make_shared<engine::FakeTransport>();
    engine::Http::install(fake);
    std::size_t answered = 0;
    {
        engine::MemoryStore store;
        HttpSystem& http = HttpSystem::resetSingleton({"http://fuzz.test", std::string(76, 'A')});
        http.attach(&store, [] { return std::string("device 1"); });

        // First-run login by the device id, answered with the input.
        http.init();
        answerAll(*fake, reply, answered);
        if (!http.bInit) http.onLogin(R"({"out":{"token":"T1","u":"U1"}})");
        const std::string token = http.token;

        // An upload: the hint reply, then the post's reply.
        http.saveData(R"({"data":{"exp":1}})");
        answerAll(*fake, reply, answered);
        answerAll(*fake, reply, answered);
        http.saveData(R"({"data":{"exp":2}})");
        answerAll(*fake, reply, answered);
        answerAll(*fake, reply, answered);

        // Sync and ranking replies, a transport error, the login by the stored token.
        engine::Scope screen;
        http.syncData(screen, [](const std::string&) {});
        http.getTopWorld(screen, [](const std::string& text) {
            // The ranking screen's reading of the same reply.
            engine::Random random(1);
            const RankingReply read = RankingReply::read(text, random);
            if (read.rows.size() > RankingReply::kMaxRows) fault("the ranking kept too many rows", text);
            for (const RankingVo& row : read.rows)
                if (row.portraitId < 1 || row.portraitId > 29) fault("a ranking portrait out of range", text);
        });
        answerAll(*fake, reply, answered);
        http.syncData(screen, [](const std::string&) {});
        while (answered < fake->sent().size()) fake->fail(answered++, "Could not connect to server");
        driver().step(2);
        http.init();
        answerAll(*fake, reply, answered);
        http.onLogin(reply);
        http.onHttpError(reply);

        // Tokens long enough not to be part of the log's own words.
        const std::string ownWords =
            "game server: http://fuzz.test/?site=2&o=device 1 /hint/ /syncup/ /sync/ /top/world/"
            " HTTP GET failed: Could not connect to server";
        if (token.size() >= 12 && ownWords.find(token) == std::string::npos)
            for (const std::string& line : logged())
                if (line.find(token) != std::string::npos) fault("a token reached the log", line);
        HttpSystem::resetSingleton();
    }
    engine::Http::shutdown();
    driver().step(1);
    return 0;
}
