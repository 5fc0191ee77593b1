/*
 * Builds sprite sheets in memory and runs the engine on its software renderer, so that tests can
 * compare drawn pixels without asset files. A sheet's XML and its texture enter a pack under one
 * shared name, and bitmaps are written and read a pixel at a time. The fixture owns the driver and
 * a scene entity; render() draws that scene and stores the result in frame, which px() reads, so
 * px() needs a render() first.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/core/Entity.h"
#include "engine/core/Sprite.h"
#include "engine/render/SdlBackend.h"
#include "engine/services/AssetPack.h"

// Small sheets built in memory.
namespace kit {

// A descriptor whose frames are the given paths, each a 4 x 4 cell.
inline std::string descriptor(const std::vector<std::string>& paths, const std::string& rootAttrs = "") {
    std::string xml = "<TextureAtlas imagePath=\"x.png\" " + rootAttrs + ">\n";
    int i = 0;
    for (auto& p : paths) {
        // Cells sit side by side: the third path gets x = 8. Paths go into the XML unescaped, so
        // they must hold no quotes, ampersands or angle brackets.
        xml += "  <sprite n=\"" + p + "\" x=\"" + std::to_string(4 * i) + "\" y=\"0\" w=\"4\" h=\"4\"/>\n";
        ++i;
    }
    return xml + "</TextureAtlas>\n";
}

inline std::shared_ptr<engine::AssetPack> pack(const std::string& sheet, const std::string& xml,
                                               std::shared_ptr<engine::Texture> atlas = nullptr) {
    auto p = std::make_shared<engine::AssetPack>("test");
    p->addFile(sheet + ".xml", xml);
    // The default 256-wide texture has room for 64 cells of width 4.
    p->addTexture(sheet, atlas ? atlas : std::make_shared<engine::NullTexture>(256, 256));
    return p;
}

inline void put(engine::Bitmap& b, int x, int y, std::uint32_t rgb, std::uint8_t a = 255) {
    std::uint8_t* p = b.at(x, y);
    p[0] = (rgb >> 16) & 0xFF;
    p[1] = (rgb >> 8) & 0xFF;
    p[2] = rgb & 0xFF;
    p[3] = a;
}

inline std::uint32_t rgb(const engine::Bitmap& b, int x, int y) {
    const std::uint8_t* p = b.at(x, y);
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

inline std::uint8_t alphaAt(const engine::Bitmap& b, int x, int y) { return b.at(x, y)[3]; }

}  // namespace kit

// A running app on the software renderer, for drawing and render-to-texture.
class HeadlessApp : public ::testing::Test {
public:
    void SetUp() override {
        engine::Options o;
        o.headless = true;
        driver = std::make_unique<engine::Driver>(engine::createSdlBackend(o));
        // Borrowed from the driver, so the pointer is good only until driver.reset().
        backend = dynamic_cast<engine::SdlBackend*>(&driver->app().backend());
        ASSERT_NE(backend, nullptr);
    }
    void TearDown() override {
        // The scene goes first and is collected while the driver still exists; the driver goes
        // last.
        scene.reset();
        engine::collectGarbage();
        driver.reset();
    }

    std::shared_ptr<engine::Texture> texture(const engine::Bitmap& b) { return backend->createTexture(b); }

    // Draws the scene into a fresh frame and keeps its pixels.
    void render() {
        engine::Graphics& g = backend->beginFrame();
        engine::Sprite::render(*scene, g);
        backend->endFrame();
        frame = backend->readFrame();
    }
    std::uint32_t px(int x, int y) const { return kit::rgb(frame, x, y); }

    std::unique_ptr<engine::Driver> driver;
    engine::SdlBackend* backend = nullptr;
    std::unique_ptr<engine::Entity> scene = std::make_unique<engine::Entity>("scene");
    engine::Bitmap frame;
};
