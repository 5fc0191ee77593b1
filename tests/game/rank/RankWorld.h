/*
 * Puts the ranking screen on a fake transport, so a test decides when and with what the server
 * answers. Call open() first: it sends the request that reply() looks up and answers. Both step
 * the driver once, so their effect is in place on return.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/render/TextSprite.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/Http.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/scene/rankScene/RankSceneTV.h"
#include "tests/support/MenuWorld.h"

// The ranking screen over a fake game server that answers when told.
class RankWorld : public menuworld::MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        // A skip in the base ends only the base's SetUp, so it is checked here before the world is
        // used.
        if (IsSkipped()) return;
        // Installed ahead of start(), so requests sent from then on are recorded in the fake.
        engine::Http::install(fake);
        start();
        ctx->screenMakers["RankSceneTV"] = [](GameContext& c) { return std::make_unique<RankSceneTV>(c); };
    }

    RankSceneTV& open() {
        EXPECT_TRUE(ctx->enterRankScene(false));
        driver.step();
        return *screen<RankSceneTV>();
    }
    // Index of the ranking request among those sent.
    std::size_t rankingRequest() const {
        // Found by its path because other requests may come before it.
        for (std::size_t i = 0; i < fake->sent().size(); ++i)
            if (fake->sent()[i].request.url.find("/top/world/") != std::string::npos) return i;
        ADD_FAILURE() << "no ranking request was sent";
        return 0;
    }
    void reply(const std::string& body) {
        fake->reply(rankingRequest(), body);
        driver.step();
    }
    // Past the 2 s mark.
    void passTimeout() {
        // One millisecond beyond the limit, then a step so the scene reacts.
        driver.advanceMs(RankSceneTV::kTimeoutMs + 1);
        driver.step();
    }
    // The text of the toast shown now, "" when none.
    static std::string toastText() {
        engine::Entity* layer = Prompt::toastLayer();
        if (!layer || layer->childCount() == 0) return "";
        engine::Entity* label = layer->lastChild()->find("text");
        return label ? label->get<engine::TextSprite>()->text() : "";
    }
    std::string tip(const char* id) const { return ctx->getPublicTipById(id); }

    std::shared_ptr<engine::FakeTransport> fake = std::make_shared<engine::FakeTransport>();
};
