// The game binary: reads the command line, picks the back end and runs.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/core/KeyScript.h"
#include "engine/core/Log.h"
#include "engine/core/Recording.h"
#include "engine/render/SdlBackend.h"
#include "engine/services/Audio.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/SqliteStore.h"
#include "game/Main.h"
#include "game/util/NativeUtils.h"

// Returns 2 when the command line or an input named on it is refused with std::invalid_argument, 1
// when the data folder cannot be made or the game throws, 0 after the help text, and otherwise the
// code from app.run().
int main(int argc, char** argv) {
    engine::Options options;
    try {
        options = engine::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "sanguo-gates: " << e.what() << "\n" << engine::usage();
        return 2;
    }
    if (options.help) {
        std::cout << engine::usage();
        return 0;
    }
    if (options.dataDir.empty()) options.dataDir = engine::defaultDataDir();
    // With an error_code the call reports failure here instead of throwing, which matters because
    // it stands outside both try blocks. A folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::cerr << "sanguo-gates: cannot create the data directory " << options.dataDir << ": " << ec.message()
                  << "\n";
        return 1;
    }
    // The log lies inside the data folder, so this has to follow the folder's creation.
    engine::setLogFile(options.dataDir + "/game.log");

    // Everything read from outside is checked before the run starts.
    engine::KeyScript keys;
    std::optional<engine::Recording> recording;
    try {
        if (!options.keysFile.empty()) keys = engine::KeyScript::load(options.keysFile);
        if (!options.verifyFile.empty()) {
            recording = engine::Recording::load(options.verifyFile);
            // Without --seed the recording's seed is taken over, and an equal one is accepted.
            // With --seed 5 against a recording of seed 7 the run ends with code 2. This is
            // settled before App is built from the options.
            if (recording->seed && options.seedGiven && *recording->seed != options.seed)
                throw std::invalid_argument("--seed " + std::to_string(options.seed) + " differs from the seed " +
                                            std::to_string(*recording->seed) + " of " + options.verifyFile);
            if (recording->seed) {
                options.seed = *recording->seed;
                options.seedGiven = true;
            }
        }
        for (const engine::ScreenshotRequest& shot : options.screenshots) {
            // A bare name such as shot.png has an empty parent path, so it is made absolute first
            // and its folder becomes the working directory.
            const std::filesystem::path folder = std::filesystem::absolute(shot.path).parent_path();
            if (!std::filesystem::is_directory(folder, ec))
                throw std::invalid_argument("--screenshot " + shot.path + ": no folder " + folder.string());
        }
    } catch (const std::invalid_argument& e) {
        std::cerr << "sanguo-gates: " << e.what() << "\n";
        return 2;
    }

    try {
        engine::App app(options, engine::createSdlBackend(options));
        app.setKeyScript(std::move(keys));
        if (recording) app.verifyAgainst(std::move(*recording));
        if (!options.recordFile.empty()) app.recordTo(options.recordFile);
        engine::SqliteStore store(engine::SqliteStore::pathIn(options.dataDir));
        engine::LocalAnalytics analytics(options.dataDir);
        NativeUtils::setDataDir(options.dataDir);
        // The game's context goes before the services it stands on.
        struct ContextRelease {
            // Declared after the app, the store and the analytics, so it is destroyed before them,
            // on a normal return and on a throw alike.
            ~ContextRelease() { Main::releaseContext(); }
        } release;
        Main::setServices({&store, &analytics, &NativeUtils::context()});
        Main::main();
        const int code = app.run();
        engine::Audio::shutdown();
        engine::logInfo("quit after " + std::to_string(app.frameCount()) + " frames");
        return code;
    } catch (const std::exception& e) {
        engine::logError(e.what());
        return 1;
    }
}
