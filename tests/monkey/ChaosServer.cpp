/*
 * Gives each request the game sends one random fate and delivers it through the fake transport
 * once its frame comes. step first adds a plan per new request, so plans_[i] belongs to sent()[i],
 * then works through the due ones with goodReply or garbage. The random source is the caller's, so
 * every draw here also shifts the caller's later ones.
 */
#include "tests/monkey/ChaosServer.h"

#include <iterator>

namespace monkey {

namespace {

bool has(const std::string& url, const char* part) {
    return url.find(part) != std::string::npos;
}

}  // namespace

void ChaosServer::step(long frame) {
    const auto& sent = transport_.sent();
    while (plans_.size() < sent.size()) {
        Plan p;
        // Of 100 rolls, 45 answer, 20 fail, 20 send garbage and 15 hang; a roll of 65 is just past
        // Fail and gives Garbage.
        const int roll = random_.nextInt(100);
        p.kind = roll < 45 ? Plan::Answer : roll < 65 ? Plan::Fail : roll < 85 ? Plan::Garbage : Plan::Hang;
        // Some answers come the same frame, some long after the game's own timeout.
        p.due = frame + (random_.chance(0.2) ? 0 : random_.rangeInt(1, 900));
        // A hang is counted here because it is never delivered; the other counters rise on
        // delivery, so a plan still waiting when the run ends is in none of them.
        if (p.kind == Plan::Hang) ++hanging;
        plans_.push_back(p);
    }
    for (std::size_t i = 0; i < plans_.size(); ++i) {
        Plan& p = plans_[i];
        if (p.done || p.kind == Plan::Hang || frame < p.due || sent[i].answered) continue;
        p.done = true;
        switch (p.kind) {
            case Plan::Answer:
                ++answered;
                transport_.reply(i, goodReply(sent[i].request.url));
                break;
            case Plan::Fail:
                ++failed;
                if (random_.chance(0.5))
                    transport_.fail(i, "Could not connect to server");
                else
                    transport_.reply(i, "<html>busy</html>", random_.chance(0.5) ? 500 : 404);
                break;
            case Plan::Garbage:
                ++garbled;
                transport_.reply(i, garbage());
                break;
            case Plan::Hang:
                break;
        }
    }
}

std::string ChaosServer::goodReply(const std::string& url) {
    if (has(url, "/hint/")) return R"({"out":{"hint":"0123456789abcdef0123456789abcdefAZqB"}})";
    if (has(url, "/top/world/"))
        return R"({"out":[{"id":"a","name":"赵云","score":120,"level":7},{"id":"b","name":"","score":-3}]})";
    if (has(url, "/syncup/") || has(url, "/sync/")) return R"({"out":{},"err":null})";
    if (has(url, "?site=") || has(url, "?token="))
        return R"({"out":{"token":"0a1b2c3d4e5f60718293a4b5","u":")" + std::string(76, 'B') + "\"}}";
    return R"({"out":null})";
}

std::string ChaosServer::garbage() {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the last entry; a plain C string would end there
    // after two bytes.
    static const std::string kinds[] = {
        ""s,
        "{"s,
        "null"s,
        "[]"s,
        R"({"out":5})"s,
        R"({"out":{"token":7,"u":[]}})"s,
        R"({"out":[{"name":{"x":1},"score":"lots"},null,3]})"s,
        R"({"out":{"hint":""}})"s,
        R"({"err":"Could not connect: token=0a1b2c3d4e5f"})"s,
        "\xff\xfe\x00\x01garbage"s,
    };
    // With ten fixed replies the pick runs from 0 to 10, and 10 falls through to random bytes.
    const int n = static_cast<int>(std::size(kinds));
    if (const int pick = random_.nextInt(n + 1); pick < n) return kinds[pick];
    std::string bytes(static_cast<std::size_t>(random_.rangeInt(1, 200)), '\0');
    for (char& c : bytes) c = static_cast<char>(random_.nextInt(256));
    return bytes;
}

}  // namespace monkey
