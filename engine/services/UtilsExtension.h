#pragma once

#include <optional>
#include <string>

namespace engine {

// The native utility extension "ktUtilsLib": device, application and
// channel identifiers and the device mode, each as text; and closing the
// application.
class UtilsExtension {
public:
    static constexpr const char* kId = "ktUtilsLib";

    struct Settings {
        std::string appId = "sanguo-gates";
        std::string channelId = "local";
        std::string deviceMode = "tvbox";
    };

    // The device id is kept in dataDir ("device-id"), made on first use.
    explicit UtilsExtension(std::string dataDir, Settings settings);
    explicit UtilsExtension(std::string dataDir) : UtilsExtension(std::move(dataDir), Settings{}) {}

    // "getDeviceID", "getAppID", "getChannelID", "getDeviceMode"; none for any other call.
    std::optional<std::string> call(const std::string& name);

    std::string deviceId();
    const Settings& settings() const { return settings_; }

    // Ends the app's loop after the current turn.
    static void closeApplication();

private:
    std::string dataDir_;
    Settings settings_;
    std::string deviceId_;
};

}  // namespace engine
