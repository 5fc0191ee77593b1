/*
 * Provides the common ground for tests of buttons and focus groups: a running app, a button sheet
 * read from a fixture file, and audio that records instead of playing. SetUp puts these into the
 * global places the game code reads, and TearDown empties them again, so a derived fixture has to
 * run the base SetUp before its own. A test then places buttons on the stage, gathers them into
 * groups, sends keys through the driver and reads the resulting focus signals back as one line of
 * text.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Driver.h"
#include "engine/core/Entity.h"
#include "engine/services/AssetPack.h"
#include "engine/services/Audio.h"
#include "engine/services/RecordingAudio.h"
#include "game/GameContext.h"
#include "game/SoundManager.h"
#include "game/gui/FocusHolder.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"

namespace kit {

// A file that cannot be opened yields an empty string and no error here.
inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(SG_FIXTURE_DIR) + "/gui/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whole numbers print without decimals, so (100, 200) becomes "100,200", the form the expected
// values are written in. A null button becomes "none".
inline std::string coords(const KeyboardButton* b) {
    if (!b) return "none";
    std::ostringstream os;
    os << b->buttonX << "," << b->buttonY;
    return os.str();
}

// The record shown by a button's picture.
inline std::string shown(const KeyboardButton& b) { return b.sprite && b.sprite->info ? b.sprite->info->name : "-"; }

}  // namespace kit

// The focus record the screen-switching code keeps.
struct TestFocusHolder : FocusHolder {
    std::shared_ptr<KeyboardButtonGroup> getFocusKeyboardButtonGroup() override { return group; }
    // Only records the group. Activating the new one and deactivating the old one is left to the
    // caller.
    void keyboardControl(std::shared_ptr<KeyboardButtonGroup> g) override { group = std::move(g); }
    std::shared_ptr<KeyboardButtonGroup> group;
};

// A running app over a small in-memory button sheet, with the click sound
// recorded. Keys go through the real keyboard signal.
class GuiWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Audio has to be installed before the click sound further down can be decoded through it.
        audio = &engine::Audio::install(std::make_unique<engine::RecordingAudio>());
        auto common = std::make_shared<engine::AssetPack>("common");
        common->addFile("buttons.xml", kit::fixture("buttons.xml"));
        common->addTexture("buttons", std::make_shared<engine::NullTexture>(512, 256));
        // The length 12 is given because the text contains zero bytes; without it the string would
        // end after "RIFF".
        common->addSound("buttonclick", audio->decode("buttonclick", std::string("RIFF\0\0\0\0WAVE", 12)));
        SoundManager::commonPack = common;
        factory = std::make_unique<MovieFactory>(common);
        sheet = factory->getMovie("buttons");
        // A second movie, since the first is owned solely by the fixture's unique pointer and the
        // global needs an owner of its own.
        GameContext::commonUIAsset = std::shared_ptr<SheetSprite>(factory->getMovie("buttons"));
        stage = &driver.root().addChild("stage");
    }
    void TearDown() override {
        // These are static and outlive the fixture, so they are reset to keep one test's sheet and
        // sounds out of the next.
        GameContext::commonUIAsset.reset();
        SoundManager::commonPack.reset();
        engine::Audio::shutdown();
    }

    // A button on its own entity with its navigation point at (x, y).
    KeyboardButton& button(double x, double y, bool focusPicture = true, bool disabledPicture = false) {
        engine::Entity& e = stage->addChild("button");
        auto& b = e.add<KeyboardButton>(sheet->getImage("plain"), "", focusPicture ? sheet->getImage("plain_on") : nullptr,
                                        nullptr, disabledPicture ? sheet->getImage("plain_off") : nullptr);
        b.setXY(x, y);
        return b;
    }

    std::shared_ptr<KeyboardButtonGroup> group(const std::vector<KeyboardButton*>& buttons) {
        auto g = std::make_shared<KeyboardButtonGroup>();
        for (auto* b : buttons) g->add(*b);
        return g;
    }

    // Keeps "<name>+" for focus in, "<name>-" for focus out, "<name>!" for a press.
    void watch(KeyboardButton& b, const std::string& name) {
        // The name is captured by value because the signals fire long after this call has
        // returned.
        b.get_keyIn().connect([this, name] { log.push_back(name + "+"); });
        b.get_keyOut().connect([this, name] { log.push_back(name + "-"); });
        b.get_keyEnter().connect([this, name] { log.push_back(name + "!"); });
    }
    // Joins the entries in the order they came, such as "b- a+", and empties the log, so each
    // check sees only what happened since the last one.
    std::string takeLog() {
        std::string s;
        for (auto& l : log) s += (s.empty() ? "" : " ") + l;
        log.clear();
        return s;
    }

    void key(const std::string& k) { driver.tap(k); }
    // The unchecked cast holds only as long as the back end is the RecordingAudio installed in
    // SetUp.
    engine::RecordingAudio& rec() { return static_cast<engine::RecordingAudio&>(audio->backend()); }

    // Declared first and so destroyed last, after the sheet and the factory. The stage pointer
    // refers to an entity under this driver's root and is not owned here.
    engine::Driver driver;
    engine::Audio* audio = nullptr;
    std::unique_ptr<MovieFactory> factory;
    std::unique_ptr<SheetSprite> sheet;
    engine::Entity* stage = nullptr;
    std::vector<std::string> log;
};
