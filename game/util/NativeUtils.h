#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class UtilsExtension;
}

// The native utility extension "ktUtilsLib" as the game calls it: four
// identifier texts and closing the application. The extension is made on
// first use and kept for the life of the process.
class NativeUtils {
public:
    NativeUtils() = delete;

    // What an extension call answers: its text, or none when it is not text.
    using Call = std::function<std::optional<std::string>(const std::string& name)>;

    static std::optional<std::string> getDeviceID();
    static std::optional<std::string> getAppID();
    static std::optional<std::string> getChannelID();
    static std::optional<std::string> getDeviceMode();
    // Closes the application through the runtime; no extension call.
    static void exit();

    // Where the real extension keeps its device id (set before the first call).
    static void setDataDir(const std::string& dir);
    // The real extension, made on the first request.
    static engine::UtilsExtension& context();
    // Replaces the extension's calls and the exit (tests); null restores the real one.
    static void fake(Call call, std::function<void()> exitFn);
    // Forgets the extension, the data dir and any fake.
    static void reset();

    // The extension, its data dir and the fakes; kept with the process's state.
    struct State {
        std::unique_ptr<engine::UtilsExtension> extension;
        std::string dataDir;
        Call fakeCall;
        std::function<void()> fakeExit;
    };

private:
    static std::optional<std::string> call(const std::string& name);
};
