/*
 * Draws an entity tree through a headless 64 x 64 SDL back end and lets tests check single pixels.
 * A test fills root, calls render(), which copies the finished frame into frame, and then reads
 * that copy with px(), so later drawing does not show until the next render().
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/Sprite.h"
#include "engine/render/SdlBackend.h"

// A small headless frame to draw scene trees into and read back.
class HeadlessFrame : public ::testing::Test {
public:
    void SetUp() override {
        engine::Options o;
        o.headless = true;
        backend = std::make_unique<engine::SdlBackend>(o, 64, 64);
    }
    void TearDown() override {
        // The tree and collected garbage go before the back end, so that textures they held are
        // released while it still exists.
        root.reset();
        engine::collectGarbage();
        backend.reset();
    }

    // Draws the tree into a fresh black frame and keeps the pixels.
    void render() {
        engine::Graphics& g = backend->beginFrame();
        engine::Sprite::render(*root, g);
        backend->endFrame();
        frame = backend->readFrame();
    }
    std::uint32_t px(int x, int y) const { return rgbAt(frame, x, y); }
    static std::uint32_t rgbAt(const engine::Bitmap& b, int x, int y) {
        const std::uint8_t* p = b.at(x, y);
        // Alpha is left out, so transparency needs a look at byte 3.
        return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    static engine::Bitmap solid(int w, int h, std::uint32_t rgb) {
        engine::Bitmap b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(b, x, y, rgb);
        return b;
    }
    static void put(engine::Bitmap& b, int x, int y, std::uint32_t rgb, std::uint8_t a = 255) {
        std::uint8_t* p = b.at(x, y);
        p[0] = (rgb >> 16) & 0xFF;
        p[1] = (rgb >> 8) & 0xFF;
        p[2] = rgb & 0xFF;
        p[3] = a;
    }

    std::unique_ptr<engine::SdlBackend> backend;
    std::unique_ptr<engine::Entity> root = std::make_unique<engine::Entity>("root");
    engine::Bitmap frame;
};
