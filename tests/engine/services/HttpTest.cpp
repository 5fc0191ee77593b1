/*
 * Tests the engine's HTTP service first against a fake transport, then through curl to a small
 * server on the loopback address. In the fake tests a request goes from Http to the transport's
 * list of sent requests, the test answers it by index, and the callbacks run once the driver steps
 * or its clock advances. Callbacks write to lists of replies and errors that the assertions read.
 * The loopback test depends on real time as well, so it alternates short sleeps with driver steps
 * until both answers are in.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/services/CurlTransport.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/Http.h"

using namespace engine;

namespace {

// Filled by keepLog while the hook is set. It outlives each test, so SetUp clears it and line
// counts start from zero.
std::vector<std::string> logged;
void keepLog(LogLevel, const std::string& line) { logged.push_back(line); }

// The lambdas capture this, so a Seen must stay at the same address and outlive any call to them.
struct Seen {
    std::vector<std::string> replies, errors;
    Http::Reply reply() {
        return [this](const std::string& b) { replies.push_back(b); };
    }
    Http::Error error() {
        return [this](const std::string& m) { errors.push_back(m); };
    }
};

// Gives each test its own driver, fake transport and Http, with the log captured. Members are
// destroyed in reverse order, so http goes before the driver it was built under.
class HttpFake : public ::testing::Test {
protected:
    void SetUp() override {
        logged.clear();
        setLogQuiet(true);
        setLogHook(keepLog);
    }
    // The hook and the quiet flag are global to the process, so both are put back for the tests
    // that follow.
    void TearDown() override {
        setLogHook(nullptr);
        setLogQuiet(false);
    }
    Driver driver;
    // Shared with http below, so the test can answer the requests that the service sends through
    // it.
    std::shared_ptr<FakeTransport> fake = std::make_shared<FakeTransport>();
    Http http{fake};
    Scope owner;
    Seen seen;
};

}  // namespace

TEST_F(HttpFake, RepliesComeBetweenFramesNotInsideTheTransport) {
    http.get(owner, "http://game.test/sync/?__u=abc", seen.reply(), seen.error());
    http.post(owner, "http://game.test/syncup/?__u=abc", "hk=1&raw=2", seen.reply(), seen.error());
    ASSERT_EQ(fake->sent().size(), 2u);
    const HttpRequest& post = fake->sent()[1].request;
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, "hk=1&raw=2");
    EXPECT_EQ(post.headers,
              (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/x-www-form-urlencoded"}}));
    EXPECT_GT(fake->sent()[0].request.timeoutMs, 0);

    // Answered in reverse order of sending. The replies must come out in the order they arrived,
    // not in the order of the requests.
    fake->reply(1, "{\"out\":1}");
    fake->reply(0, "first");
    // The driver has not stepped yet, so a callback run from inside fake->reply would show up
    // here.
    EXPECT_TRUE(seen.replies.empty());
    driver.step();
    EXPECT_EQ(seen.replies, (std::vector<std::string>{"{\"out\":1}", "first"}));
    EXPECT_TRUE(seen.errors.empty());
    EXPECT_EQ(http.pending(), 0u);
}

TEST_F(HttpFake, ErrorsAndBadStatusGoToTheErrorCallbackWithoutTheQuery) {
    // A password before the host and a token in the query are both planted, so the log check below
    // covers each place.
    http.get(owner, "https://user:pw@game.test/?token=SECRET", seen.reply(), seen.error());
    http.get(owner, "http://game.test/top/world/?__u=SECRET", seen.reply(), seen.error());
    fake->fail(0, "Could not resolve host");
    // A completed exchange with status 500 counts as an error: its body is dropped and the
    // callback gets the status instead.
    fake->reply(1, "<html>", 500);
    driver.step();
    EXPECT_TRUE(seen.replies.empty());
    EXPECT_EQ(seen.errors, (std::vector<std::string>{"Could not resolve host", "HTTP status 500"}));
    // ASSERT, because logged[1] is read below and would be out of range with fewer lines.
    ASSERT_EQ(logged.size(), 2u);
    for (auto& line : logged) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find("pw"), std::string::npos) << line;
    }
    EXPECT_NE(logged[1].find("http://game.test/top/world/"), std::string::npos) << logged[1];
}

TEST_F(HttpFake, NoReplyInTimeIsAnErrorAndALateReplyIsDropped) {
    http.get(owner, "http://game.test/slow", seen.reply(), seen.error(), 2000);
    // 1900 ms is inside the 2000 ms limit; 200 more makes 2100 and passes it.
    driver.advanceMs(1900);
    EXPECT_TRUE(seen.errors.empty());
    driver.advanceMs(200);
    ASSERT_EQ(seen.errors.size(), 1u);
    EXPECT_NE(seen.errors[0].find("timed out"), std::string::npos);
    // The request has already ended with an error, so this must add neither a reply nor a second
    // error.
    fake->reply(0, "too late");
    driver.step(2);
    EXPECT_TRUE(seen.replies.empty());
    EXPECT_EQ(seen.errors.size(), 1u);

    // Answered in time: the timeout never fires.
    http.get(owner, "http://game.test/fast", seen.reply(), seen.error(), 2000);
    // Index 1, since the transport's list still holds the slow request at 0.
    fake->reply(1, "ok");
    driver.advanceMs(5000);
    EXPECT_EQ(seen.replies, std::vector<std::string>{"ok"});
    EXPECT_EQ(seen.errors.size(), 1u);
}

TEST_F(HttpFake, CutOwnerGetsNothing) {
    auto screen = std::make_unique<Scope>();
    http.get(*screen, "http://game.test/a", seen.reply(), seen.error(), 1000);
    http.get(*screen, "http://game.test/b", seen.reply(), seen.error(), 1000);
    // This reply is still waiting for the next step when its owner goes, so having arrived in time
    // must not be enough for delivery.
    fake->reply(0, "arrived before the cut");
    screen.reset();
    fake->fail(1, "refused");
    // Goes past both 1000 ms timeouts, so a timer that outlived the owner would show as an error.
    driver.advanceMs(3000);
    EXPECT_TRUE(seen.replies.empty());
    EXPECT_TRUE(seen.errors.empty());
    EXPECT_EQ(http.pending(), 0u);

    Scope cut;
    cut.cut();
    http.get(cut, "http://game.test/c", seen.reply(), seen.error());
    EXPECT_EQ(fake->sent().size(), 2u);  // never sent
}

// An @ marks user data only before the path begins: u:p@h:8080/a/b becomes h:8080/a/b, while h/x@y
// stays whole.
TEST(HttpRequestUrl, SafeUrlDropsQueryFragmentAndUser) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://h/p?token=1", "http://h/p"},
        {"https://u:p@h:8080/a/b#frag", "https://h:8080/a/b"},
        {"http://h", "http://h"},
        {"http://h/x@y", "http://h/x@y"},
    };
    for (auto& c : cases) EXPECT_EQ(HttpRequest::safeUrl(c.in), c.out) << c.in;
}

namespace {

// A one-thread HTTP server on 127.0.0.1 that answers each request with its
// method, path and body; it gives up after a few seconds without a client.
class EchoServer {
public:
    // The socket is listening before the constructor returns, so a client may connect at once even
    // if the thread has not reached accept. The thread starts last because it uses fd_ through
    // this.
    explicit EchoServer(int requests) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, so test runs side by side do not collide;
        // getsockname below reads back which it was.
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 4);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread_ = std::thread([this, requests] {
            // Stops early when no client comes, so the destructor's join can end even if a request
            // was not made.
            for (int i = 0; i < requests; ++i)
                if (!serveOne()) break;
        });
    }
    // Joins before closing, since the thread polls and accepts on fd_ until it has finished.
    ~EchoServer() {
        thread_.join();
        close(fd_);
    }
    int port = 0;

private:
    bool serveOne() {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) return false;
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return false;
        std::string in;
        char buf[4096];
        // Total bytes to expect; npos until the blank line that ends the headers has arrived.
        std::size_t need = std::string::npos;
        for (;;) {
            pollfd q{c, POLLIN, 0};
            if (poll(&q, 1, 10000) <= 0) break;
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, static_cast<std::size_t>(n));
            // A request may come in several pieces, so the search runs again over everything
            // received so far.
            const auto end = in.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            if (need == std::string::npos) {
                std::size_t length = 0;
                const auto cl = in.find("Content-Length: ");
                // Only a match before the blank line counts, so the same words in a body are
                // ignored. The name with its colon and space takes 16 characters, and stoul stops
                // at the line end. Without this header the body counts as empty.
                if (cl != std::string::npos && cl < end) length = std::stoul(in.substr(cl + 16));
                // The 4 covers the blank line: with headers ending at 100 and a length of 13, the
                // request is complete at 117 bytes.
                need = end + 4 + length;
            }
            if (in.size() >= need) break;
        }
        const auto firstLine = in.substr(0, in.find("\r\n"));
        const auto method = firstLine.substr(0, firstLine.find(' '));
        // The target lies between the first and the last space: in "GET /sync/?__u=abc HTTP/1.1"
        // these are at 3 and 18, which gives 14 characters from position 4.
        const auto path = firstLine.substr(method.size() + 1, firstLine.rfind(' ') - method.size() - 1);
        const auto headEnd = in.find("\r\n\r\n");
        const std::string body = method + " " + path + "\n" +
                                 (headEnd == std::string::npos ? "" : in.substr(headEnd + 4));
        const std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        // MSG_NOSIGNAL turns a client that has hung up into a failed send instead of a SIGPIPE
        // that would end the test program.
        send(c, out.data(), out.size(), MSG_NOSIGNAL);
        close(c);
        return true;
    }
    int fd_ = -1;
    std::thread thread_;
};

}  // namespace

TEST(HttpLoopback, GetAndPostRoundTripThroughCurl) {
    setLogQuiet(true);
    Driver driver;
    EchoServer server(2);
    Http http(std::make_shared<CurlTransport>());
    Scope owner;
    Seen seen;
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port);
    http.get(owner, base + "/sync/?__u=abc", seen.reply(), seen.error(), 60000);
    http.post(owner, base + "/syncup/", "hk=%2B1&raw=x", seen.reply(), seen.error(), 60000);
    // Real time bounds the wait, so a lost answer fails the checks below instead of hanging the
    // test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen.replies.size() + seen.errors.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Answers are handed over in the step; sleeping alone would not fill seen.
        driver.step();
    }
    // Reset before the checks, because a failed ASSERT leaves the function at once.
    setLogQuiet(false);
    // The message is evaluated only when the check fails, so front() is reached only with an error
    // in the list.
    EXPECT_TRUE(seen.errors.empty()) << seen.errors.front();
    ASSERT_EQ(seen.replies.size(), 2u);
    // The two requests may finish in either order; sorting puts GET before POST.
    std::sort(seen.replies.begin(), seen.replies.end());
    EXPECT_EQ(seen.replies[0], "GET /sync/?__u=abc\n");
    // The %2B comes back as it was sent, so the body was not encoded or decoded again on the way.
    EXPECT_EQ(seen.replies[1], "POST /syncup/\nhk=%2B1&raw=x");
}
