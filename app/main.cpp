// The game binary: reads the command line, picks the back end and runs.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/render/SdlBackend.h"
#include "engine/services/AssetList.h"
#include "engine/services/Audio.h"
#include "engine/services/ServicesCheck.h"
#include "engine/services/SqliteStore.h"

namespace {

// Until the game's own start-up lands: the letterboxed black stage with a
// bar that moves once a frame, so a running loop can be seen.
class StageFill : public engine::Sprite {
public:
    StageFill(std::uint32_t rgb, float w, float h) : rgb_(rgb), w_(w), h_(h) {}
    float naturalWidth() const override { return w_; }
    float naturalHeight() const override { return h_; }
    void draw(engine::Graphics& g) override { g.fillRect(rgb_, 0, 0, w_, h_); }

private:
    std::uint32_t rgb_;
    float w_, h_;
};

class FrameBar : public engine::Component {
public:
    void onUpdate(double) override {
        ++frame_;
        owner()->sprite()->x.set(static_cast<double>((frame_ * 4) % 960));
    }

private:
    long frame_ = 0;
};

void letterbox(engine::App& app) {
    const int w = app.stageWidth(), h = app.stageHeight();
    double s = std::min(w / 960.0, h / 540.0);
    s = std::floor(s * 100 + 0.5) / 100;
    auto* root = app.root().sprite();
    root->setScale(s);
    root->setXY((w - 960 * s) / 2, (h - 540 * s) / 2);
}

void buildStage(engine::App& app) {
    auto& root = app.root();
    auto& fill = root.add<StageFill>(0x000000, 960.f, 540.f);
    fill.scissor = engine::Rect{0, 0, 960, 540};
    auto& bar = root.addChild("frame bar");
    bar.add<StageFill>(0xC8A040, 24.f, 8.f).setXY(0, 500);
    bar.add<FrameBar>();
    app.resize.connect(root.scope(), [&app] { letterbox(app); });
    letterbox(app);
}

}  // namespace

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
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::cerr << "sanguo-gates: cannot create the data directory " << options.dataDir << ": " << ec.message()
                  << "\n";
        return 1;
    }
    engine::setLogFile(options.dataDir + "/game.log");

    std::vector<engine::ScriptedKey> keys;
    if (!options.keysFile.empty()) {
        std::ifstream in(options.keysFile);
        if (!in) {
            std::cerr << "sanguo-gates: cannot read the key script " << options.keysFile << "\n";
            return 2;
        }
        try {
            keys = engine::parseKeyScript(in, options.keysFile);
        } catch (const std::invalid_argument& e) {
            std::cerr << "sanguo-gates: " << e.what() << "\n";
            return 2;
        }
    }

    try {
        engine::App app(options, engine::createSdlBackend(options));
        app.setScriptedKeys(std::move(keys));
        buildStage(app);
        engine::SqliteStore store(engine::SqliteStore::pathIn(options.dataDir));
        engine::ServicesCheck check(engine::AssetList::defaultFolder(), store);
        check.start();
        const int code = app.run();
        engine::Audio::shutdown();
        engine::logInfo("quit after " + std::to_string(app.frameCount()) + " frames");
        return code;
    } catch (const std::exception& e) {
        engine::logError(e.what());
        return 1;
    }
}
