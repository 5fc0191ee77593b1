// Fuzzes the sprite sheet reader: a pack holds the fuzzed "fuzz.xml" over a
// plain atlas; the sheet either reads or is refused with an error naming it,
// and a sheet that reads plays, draws and hands out its frames without fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Backend.h"
#include "engine/core/Driver.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/services/AssetPack.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"

namespace {

const std::string kSheet = "fuzz";

// One app on the null back end for every run: frames are drawn by it.
engine::Driver& driver() {
    static engine::Driver* d = [] {
        engine::setLogQuiet(true);
        return new engine::Driver();
    }();
    return *d;
}

void mustName(const std::exception& e) {
    if (std::string_view(e.what()).find(kSheet) != std::string_view::npos) return;
    std::fprintf(stderr, "sheet error without the sheet's name: %s\n", e.what());
    std::abort();
}

void play(std::unique_ptr<SheetSprite> sprite) {
    SheetSprite& s = *sprite;
    engine::Entity& holder = driver().root().addChild("sheet");
    holder.add(std::move(sprite));

    for (const std::string& anim : s.symbol->animOrder) {
        s.loop(anim, true);
        driver().step(3);
        s.play(anim);
        s.gotoFrame(-7);
        driver().step(2);
        (void)s.naturalWidth();
        (void)s.naturalHeight();
    }
    for (const auto& [key, record] : s.symbol->items) {
        auto image = s.getImage(key);
        (void)image->naturalWidth();
        (void)image->get_subTexture();
        engine::NullGraphics g;
        image->draw(g);
    }
    // The game's own message for a missing animation: "Missing Action name=[...]".
    const std::string absent = "no such animation";
    if (!s.symbol->hasAnimation(absent)) {
        try {
            s.play(absent);
            std::fprintf(stderr, "a missing animation played\n");
            std::abort();
        } catch (const std::runtime_error&) {
        }
    }
    holder.dispose();
    engine::collectGarbage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    driver();
    auto pack = std::make_shared<engine::AssetPack>("fuzzpack");
    pack->addFile(kSheet + ".xml", std::string(reinterpret_cast<const char*>(data), size));
    pack->addTexture(kSheet, std::make_shared<engine::NullTexture>(64, 32));
    MovieFactory factory(pack);
    std::unique_ptr<SheetSprite> sprite;
    try {
        sprite = factory.getMovie(kSheet);
    } catch (const std::runtime_error& e) {
        mustName(e);
        return 0;
    }
    play(std::move(sprite));
    return 0;
}
