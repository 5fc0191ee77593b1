#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Scope.h"
#include "engine/core/Signal.h"
#include "engine/services/Http.h"

namespace engine {
class KeyValueStore;
}

// The one client of the game server: the login, the sync, the upload of the
// save's snapshots and the world ranking. The game plays on without it: no
// request is retried and failures are not shown. A request that calls back
// is made for an owner: a reply after the owner's scope was cut, or after
// this client is gone, is dropped.
class HttpSystem {
public:
    using Callback = std::function<void(const std::string& reply)>;

    // Where the server is and who the player is until a login has answered.
    struct Settings {
        std::string httpURL;  // scheme and host, no trailing slash
        std::string userId;   // the default user id (76 base-64 characters)

        // The values built into the game.
        static Settings buildDefault();
        // The built-in values, each replaced by its environment variable when
        // set and usable: SANGUO_GATES_SERVER_URL (an http:// or https://
        // address) and SANGUO_GATES_USER_ID.
        static Settings fromEnvironment();
    };

    explicit HttpSystem(Settings settings = Settings::fromEnvironment());
    ~HttpSystem();
    HttpSystem(const HttpSystem&) = delete;
    HttpSystem& operator=(const HttpSystem&) = delete;

    // The process's client, made on first use.
    static HttpSystem& get_singleton();
    // Drops the process's client (tests); the next get_singleton makes a new one.
    static void resetSingleton();
    // Replaces the process's client with one of these settings (tests, start-up).
    static HttpSystem& resetSingleton(Settings settings);

    // The store of the login keys and the device id of the first-run login.
    void attach(engine::KeyValueStore* store, std::function<std::string()> deviceId);

    // The login: by the stored token, or by the device id when there is none.
    void init();
    void syncData(engine::Scope& owner, Callback callback);
    // Uploads one snapshot of the save. One upload runs at a time; a newer
    // snapshot replaces one still waiting. Nothing goes out under the
    // default user id: the newest snapshot waits for the login.
    void saveData(const std::string& snapshot);
    void getTopWorld(engine::Scope& owner, Callback callback);
    void onLogin(const std::string& reply);
    // Transport errors end there: no retry, no message.
    void onHttpError(const std::string& message);
    void HttpGetRequest(engine::Scope& owner, const std::string& address, Callback callback);
    void HttpPostRequest(engine::Scope& owner, const std::string& address, const std::string& body,
                         Callback callback);

    // Percent-encoding that leaves A-Z a-z 0-9 - _ . ! ~ * ' ( ) as they are.
    static std::string enc(std::string_view text);
    // The key of an upload: MD5 of the hint's first 32 characters.
    static std::string hintKey(std::string_view hint);
    // The base-64 alphabet turned by the hint's characters from the 33rd on.
    static std::string hintAlphabet(std::string_view hint);
    // The form body "hk=...&raw=..." of one upload.
    static std::string uploadBody(std::string_view hint, std::string_view snapshot);

    bool uploadInFlight() const { return uploading_; }
    bool uploadWaiting() const { return waiting_.has_value(); }
    const std::string& defaultUserId() const { return defaultUserId_; }

    std::string httpURL;
    std::string userId;
    std::string token = "0";
    std::string hintStr;
    bool bInit = false;
    engine::Signal<> onInit;

    static constexpr const char* kTokenKey = "KT_token";
    static constexpr const char* kUserIdKey = "KT_userId";
    // Bytes of a stored token or user id beyond which it is not used.
    static constexpr std::size_t kMaxStoredLogin = 512;
    // Every reply the game reads is a few KB (a ranking of 100 rows); a longer
    // one is refused, naming the request, before it can cost a frame.
    static constexpr std::size_t kMaxReplyBytes = 256 * 1024;

private:
    void pumpUploads();
    void upload(std::string snapshot);
    void uploadEnded();
    void get(engine::Scope& owner, const std::string& address, Callback reply, std::function<void()> failed);
    void post(engine::Scope& owner, const std::string& address, const std::string& body, Callback reply,
              std::function<void()> failed);
    void send(engine::Scope& owner, engine::HttpRequest request, Callback reply,
              std::function<void()> failed);
    // The reply and error of a request, each dropped once this client is gone;
    // a reply above kMaxReplyBytes goes to failed instead.
    engine::Http::Reply onReply(std::string what, Callback reply, std::function<void()> failed);
    engine::Http::Error onError(std::function<void()> failed);
    std::string withUser(const std::string& path) const;

    engine::KeyValueStore* store_ = nullptr;
    std::function<std::string()> deviceId_;
    std::string defaultUserId_;
    std::optional<std::string> waiting_;
    bool uploading_ = false;
    engine::Scope scope_;  // the client's own requests: login and uploads
};
