/*
 * Runs the real HTTP client against a small server on loopback, from login to a decoded save
 * upload. The server thread answers one connection at a time and records paths and uploads under a
 * mutex; the test thread steps the game and polls copies of those records. The server decodes
 * uploads with its own code, so a mistake in the client's scramble cannot cancel itself out.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/services/CurlTransport.h"
#include "engine/services/Md5.h"
#include "tests/game/save/SaveWorld.h"

namespace {

// A small game server on loopback: it logs the device in, hands out hints,
// and undoes the scramble of each upload.
class FakeGameServer {
public:
    // Used in two parts: the first 32 characters are hashed into the upload key, and those after
    // them reorder the alphabet.
    static constexpr const char* kHint = "5f2b9c0e7a14d3b6e8f0a2c4d6e8f0a1AZqB9";

    FakeGameServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname() reads back below, so runs
        // side by side do not clash.
        addr.sin_port = 0;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0)
            throw std::runtime_error("fake game server: cannot listen");
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, once the socket is listening and the port is known.
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeGameServer() {
        // The order matters: the flag ends the loop, join() waits for it, and only then is the
        // socket closed, so the thread never polls a closed descriptor.
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // What the server made of one upload: the user from the URL, whether the key was right, and
    // the unscrambled save.
    struct Upload {
        std::string user;
        bool keyMatches = false;
        std::string snapshot;
    };
    std::vector<std::string> paths() {
        // Returns a copy made under the lock, because the server thread may append at the same
        // time.
        std::lock_guard<std::mutex> lock(mutex_);
        return paths_;
    }
    std::vector<Upload> uploads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return uploads_;
    }

private:
    static std::string decodeForm(const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Needs two characters after the percent sign; a shorter tail is copied as it stands.
            // "box%207" becomes "box 7".
            if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i] == '+' ? ' ' : s[i];
            }
        }
        return out;
    }
    static std::string field(const std::string& body, const std::string& name) {
        for (std::size_t at = 0; at <= body.size();) {
            // With no further '&', find() gives npos and min() turns it into the end of the body;
            // at then passes the size and the loop stops.
            const std::size_t end = std::min(body.find('&', at), body.size());
            const std::string pair = body.substr(at, end - at);
            // The '=' is part of the match, so a longer name that begins the same way is not
            // taken. In "hk=ab&raw=c" a search for raw fails on the first pair and finds "c" in
            // the second.
            if (pair.rfind(name + "=", 0) == 0) return decodeForm(pair.substr(name.size() + 1));
            at = end + 1;
        }
        return {};
    }
    // The server's side of the scramble, its alphabet written out on its own.
    static std::string unscrambleWithHint(const std::string& raw, const std::string& hint) {
        std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t k = 32; k < hint.size(); ++k) {
            // Each character past the 32nd swaps two mirrored places: 'B' gives 1, so places 1 and
            // 62 ('B' and '+') trade. Characters below 'A', such as digits, give a negative index
            // and are passed over.
            const int i = static_cast<unsigned char>(hint[k]) - 65;
            if (i >= 0 && i < 64) std::swap(alphabet[i], alphabet[63 - i]);
        }
        return unscramble(raw, alphabet);
    }

    std::string answer(const std::string& method, const std::string& target, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(method + " " + target);
        // Takes everything after "__u=" up to the end of the target, so it is the bare user id
        // just when that parameter comes last; without it the user is empty.
        const std::string user = target.substr(target.find("__u=") == std::string::npos ? target.size()
                                                                                          : target.find("__u=") + 4);
        // rfind() with position 0 tests whether the target starts with the text.
        if (target.rfind("/?site=2&o=", 0) == 0) return R"({"out":{"token":"tok-1","u":"user-1"}})";
        if (target.rfind("/sync/", 0) == 0) return R"({"out":{}})";
        if (target.rfind("/hint/", 0) == 0) return std::string(R"({"out":{"hint":")") + kHint + "\"}}";
        if (target.rfind("/syncup/", 0) == 0 && method == "POST") {
            const std::string hint = kHint;
            Upload u;
            u.user = user;
            // The client proves it used the hint by sending the MD5 of its first 32 characters.
            u.keyMatches = field(body, "hk") == engine::Md5::hex(hint.substr(0, 32));
            u.snapshot = unscrambleWithHint(field(body, "raw"), hint);
            uploads_.push_back(u);
            return R"({"out":1})";
        }
        return R"({"err":"unknown"})";
    }

    void handle(int c) {
        std::string in;
        char buf[4096];
        std::size_t headerEnd = std::string::npos, need = 0;
        while (true) {
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<std::size_t>(n));
            // A request may arrive in pieces, so the end of the headers is looked for in all the
            // text so far, and the length is read once, when it is found.
            if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
                const std::size_t cl = in.find("Content-Length: ");
                // The length must stand in the headers, not in the body; 16 is the length of
                // "Content-Length: ". A request without it, such as a GET, has no body to wait
                // for.
                need = cl != std::string::npos && cl < headerEnd ? std::stoul(in.substr(cl + 16)) : 0;
            }
            if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + need) break;
        }
        const std::string line = in.substr(0, in.find("\r\n"));
        const std::string method = line.substr(0, line.find(' '));
        // The target lies between the first and last space: in "GET /a HTTP/1.1" it starts at 4
        // and is 6 - 3 - 1 = 2 long.
        const std::string target = line.substr(method.size() + 1, line.rfind(' ') - method.size() - 1);
        const std::string reply = answer(method, target, in.substr(headerEnd + 4, need));
        const std::string out = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
        (void)send(c, out.data(), out.size(), MSG_NOSIGNAL);
    }

    void serve() {
        while (!stop_) {
            // The 20 ms limit lets an idle loop notice stop_ soon, where a plain accept() would
            // block the join in the destructor.
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            handle(c);
            close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Written by the test thread and read by the server thread without the mutex, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> paths_;
    std::vector<Upload> uploads_;
};

}  // namespace

TEST(GameServerEndToEnd, LoginThenAnUploadTheServerCanDecode) {
    SaveWorld w;
    FakeGameServer server;
    engine::Http::install(std::make_shared<engine::CurlTransport>(2));
    HttpSystem& http = HttpSystem::resetSingleton({server.base(), kDefaultUser});
    http.attach(&w.store, [] { return std::string("box 7"); });
    w.http = &http;

    auto save = w.load();
    save->set_roleName("诸葛亮");  // waits for the login
    http.init();
    // Steps the game and then sleeps, because the network threads need real time and not game
    // time. It gives up after 2000 rounds, at least 4 s, so a lost upload fails the test instead
    // of hanging it.
    auto runUntil = [&](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            w.driver.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return server.uploads().size() == 1; })) << "no upload arrived";
    EXPECT_TRUE(http.bInit);
    EXPECT_EQ(http.userId, "user-1");

    save->passGate(0);
    // Taken right after the gate is passed, as the text the second upload must match.
    const std::string snapshot = save->snapshot();
    // The server records an upload before its answer is back at the client, so the count alone
    // would be reached too early.
    ASSERT_TRUE(runUntil([&] { return server.uploads().size() == 2 && !http.uploadInFlight(); }));
    const auto uploads = server.uploads();
    for (auto& u : uploads) {
        EXPECT_EQ(u.user, "user-1");
        EXPECT_TRUE(u.keyMatches);
    }
    EXPECT_EQ(nlohmann::json::parse(uploads[0].snapshot)["name"], "诸葛亮");
    EXPECT_EQ(uploads.back().snapshot, snapshot);

    const auto paths = server.paths();
    ASSERT_FALSE(paths.empty());
    // The device name is percent-encoded in the query, its space as %20.
    EXPECT_EQ(paths[0], "GET /?site=2&o=box%207");
    // No request may carry the default user, neither before the login nor after it.
    for (auto& p : paths) EXPECT_EQ(p.find(kDefaultUser), std::string::npos) << p;
    // The singleton was given a pointer into w, so it is replaced before w goes out of scope.
    HttpSystem::resetSingleton();
    engine::Http::shutdown();
}
