/*
 * Puts the prompt layer above a screen whose buttons can hold the focus, for tests that play the
 * two against each other. SetUp loads the packs, builds the context, adds the screen entity and
 * only then attaches Prompt to the same root, handing it the shared focus holder. A test calls
 * buildScreen for its buttons, which records their group in that holder, and sends keys through
 * the driver. TearDown resets Prompt before the base takes its own world down.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GuiKit.h"
#include "tests/support/ContextWorld.h"
#include "tests/support/GameTestKit.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/services/AssetList.h"
#include "engine/services/Loader.h"
#include "engine/services/Manifest.h"
#include "game/component/ButtonChangeScale.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/scene/Prompt.h"
#include "game/util/Utils.h"

// The whole context over the generated packs, a screen with a row of text
// buttons in one focus group, and the prompt layer above it.
class PromptWorld : public gametest::ContextWorld {
protected:
    explicit PromptWorld(std::unique_ptr<engine::Backend> backend = nullptr) : ContextWorld(std::move(backend)) {}

    void SetUp() override {
        ContextWorld::SetUp();
        // A skip in the base only returns from the base's SetUp, so it has to be asked for here
        // before anything is loaded.
        if (IsSkipped()) return;
        ASSERT_EQ(loadPacks(), "");
        EXPECT_TRUE(packErrors.empty()) << packErrors.front();
        buildContext({});
        screenLayer = &driver.root().addChild("screen");
        screenLayer->add<engine::Sprite>().setScale(0.75);
        Prompt::reset();
        Prompt::attachTo(driver.root());
        Prompt::init(ctx.get(), &holder);
    }
    void TearDown() override {
        Prompt::reset();
        ContextWorld::TearDown();
    }

    // The screen's row of text buttons, active and recorded as the focus holder.
    void buildScreen(const std::vector<std::string>& captions, int focus) {
        screen = std::make_shared<KeyboardButtonGroup>();
        for (std::size_t i = 0; i < captions.size(); ++i) {
            engine::Entity& e = screenLayer->addChild(captions[i]);
            auto& b = e.add<ScaleKeyboardButton>(captions[i]);
            // Buttons stand 220 apart around x 640: two captions give 530 and 750, three give 420,
            // 640 and 860.
            b.setXY(640 + (static_cast<double>(i) - (captions.size() - 1) / 2.0) * 220, 600);
            b.centerAnchor();
            e.add<ButtonChangeScale>(1);
            // The handler indexes presses when a key arrives, so sizing it after the loop is early
            // enough.
            b.get_keyEnter().connect([this, i] { ++presses[i]; });
            screen->add(b);
            row.push_back(&b);
        }
        presses.assign(captions.size(), 0);
        screen->setFocus(*row[focus]);
        screen->active();
        holder.keyboardControl(screen);
    }

    void key(const std::string& k) { driver.tap(k); }
    KeyboardButton* dialogFocus() const {
        auto g = Prompt::dialogGroup();
        return g ? g->get_currentButton() : nullptr;
    }
    engine::Entity* toast() const { return Prompt::toastLayer()->firstChild(); }
    engine::Entity* dialog() const { return Prompt::dialogLayer()->firstChild(); }

    engine::Entity* screenLayer = nullptr;
    TestFocusHolder holder;
    std::shared_ptr<KeyboardButtonGroup> screen;
    std::vector<KeyboardButton*> row;
    std::vector<int> presses;
};
