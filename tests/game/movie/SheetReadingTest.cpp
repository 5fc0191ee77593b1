// Reading sheet descriptors: grouping into animations, frame keys, defaults, errors.
#include <gtest/gtest.h>

#include <cmath>

#include "SheetTestKit.h"
#include "engine/services/AssetError.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"

namespace {

// The 64 x 64 texture holds no picture; parsing uses its size as the limit for the frame
// rectangles.
std::shared_ptr<MovieSymbol> parseFrames(const std::vector<std::string>& paths, const std::string& rootAttrs = "") {
    return MovieFactory::parse("hero", kit::descriptor(paths, rootAttrs), std::make_shared<engine::NullTexture>(64, 64));
}

std::vector<std::string> keysOf(const MovieSymbol& s, const std::string& anim) {
    std::vector<std::string> keys;
    // at() throws for an unknown animation, so a missing one fails the test instead of comparing
    // as an empty list.
    for (auto& r : *s.animMap.at(anim)) keys.push_back(r->name);
    return keys;
}

std::shared_ptr<ItemSymbol> parseOne(const std::string& frameAttrs, const std::string& rootAttrs = "") {
    const std::string xml = "<s " + rootAttrs + "><f n=\"run/1.png\" " + frameAttrs + "/></s>";
    // The record is looked up under its key, the path without the extension. The shared pointer
    // keeps it alive after the parsed sheet is dropped on return.
    return MovieFactory::parse("hero", xml, std::make_shared<engine::NullTexture>(64, 64))->items.at("run/1");
}

}  // namespace

TEST(SheetReading, ConsecutiveFramesOfAFolderFormOneAnimation) {
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> animations;  // in order of first registration
        std::vector<std::vector<std::string>> frames;
        std::vector<std::string> keysOnly;  // found by key, in no animation list
    };
    // A folder that comes back after another one starts a new list: in the first case b/1 ends the
    // run of a, so a/3 replaces a/1 and a/2 while a keeps its first place in the order. Frames
    // outside any folder form the animation "" only when they follow a frame with a folder; at the
    // start of a sheet they are reachable by key alone. The folder is everything before the last
    // slash, so fx/hit and fx are separate.
    const Case cases[] = {
        {{"a/1.png", "a/2.png", "b/1.png", "a/3.png"}, {"a", "b"}, {{"a/3"}, {"b/1"}}, {"a/1", "a/2"}},
        {{"logo.png", "run/1.png", "run/2.png"}, {"run"}, {{"run/1", "run/2"}}, {"logo"}},
        {{"run/1.png", "logo.png"}, {"run", ""}, {{"run/1"}, {"logo"}}, {}},
        {{"fx/hit/1.png", "fx/hit/2.png", "fx/1.png"}, {"fx/hit", "fx"}, {{"fx/hit/1", "fx/hit/2"}, {"fx/1"}}, {}},
    };
    for (const Case& c : cases) {
        auto s = parseFrames(c.paths);
        SCOPED_TRACE(c.paths.front());
        EXPECT_EQ(s->animOrder, c.animations);
        for (std::size_t i = 0; i < c.animations.size(); ++i) EXPECT_EQ(keysOf(*s, c.animations[i]), c.frames[i]);
        for (auto& k : c.keysOnly) EXPECT_NE(s->findImage(k), nullptr) << k;
        EXPECT_EQ(s->get_firstSheet()->name, c.animations.front());
    }
}

TEST(SheetReading, FrameKeyDropsOnlyARealExtension) {
    // Only the part from the last dot is cut, so a/b.c.png keeps its inner dot, and a name that is
    // nothing but an extension stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"ui/btn1_1.png", "ui/btn1_1"}, {"soldierBg.png", "soldierBg"}, {"a/b.c.png", "a/b.c"},
        {"noext", "noext"},             {".png", ".png"},               {"run/noext", "run/noext"},
    };
    for (auto [path, key] : cases) {
        auto s = parseFrames({"idle/0.png", path});
        EXPECT_NE(s->findImage(key), nullptr) << path;
        // Two entries for two paths: a frame is not filed a second time under its full name.
        EXPECT_EQ(s->items.size(), 2u) << path;
    }
}

TEST(SheetReading, RootDefaults) {
    struct Case {
        const char* attrs;
        double frameRate, scaleV;
        int anchorX, anchorY;
    };
    // A rate or scale of 0 counts as not given, like text that does not start with a number;
    // otherwise a number at the front is enough, as in 12.5fps. scaleV is the reciprocal of the
    // scale attribute, so scale 2 gives 0.5. Unlike frame attributes, unreadable root attributes
    // do not refuse the sheet.
    const Case cases[] = {
        {"", 25, 1, 0, 0},
        {"frameRate=\"0\" scale=\"0\"", 25, 1, 0, 0},
        {"frameRate=\"fast\" scale=\"big\" anchorX=\"left\"", 25, 1, 0, 0},
        {"frameRate=\"12.5fps\" scale=\"2\" anchorX=\" 10px\" anchorY=\"-3\"", 12.5, 0.5, 10, -3},
    };
    for (const Case& c : cases) {
        auto s = parseFrames({"run/1.png"}, c.attrs);
        auto r = s->items.at("run/1");
        EXPECT_DOUBLE_EQ(s->frameRate, c.frameRate) << c.attrs;
        EXPECT_DOUBLE_EQ(r->scaleV, c.scaleV) << c.attrs;
        EXPECT_EQ(r->anchorX, c.anchorX) << c.attrs;
        EXPECT_EQ(r->anchorY, c.anchorY) << c.attrs;
    }
}

TEST(SheetReading, FrameRecordSizesOffsetsAndDrawingStart) {
    struct Case {
        const char* frame;
        const char* root;
        int originalW, originalH;
        double staX, staY;
    };
    // Without a turn the start is offset * scaleV - anchor: in the scale 2 case staX = 4 * 0.5 -
    // 10 = -8 and staY = 6 * 0.5 - 0 = 3. A turned frame is drawn upwards from its start, so staY
    // also gains the stored width times scaleV, 20 or, at scale 2, 10. A blank offset counts as 0
    // and 6.9 is cut to 6, which gives 6 - 2 = 4 in the last case.
    const Case cases[] = {
        // Turned frame: untrimmed size is the stored size turned; the start drops by the stored width.
        {"x=\"1\" y=\"2\" w=\"20\" h=\"50\" r=\"y\"", "", 50, 20, 0, 20},
        {"w=\"20\" h=\"50\" r=\"y\"", "scale=\"2\"", 50, 20, 0, 10},
        {"w=\"20\" h=\"50\" r=\"n\"", "", 20, 50, 0, 0},
        // oW 0 keeps the stored width.
        {"w=\"20\" h=\"50\" oW=\"0\" oH=\"60\"", "", 20, 60, 0, 0},
        {"w=\"20\" h=\"50\" r=\"y\" oW=\"0\" oH=\"0\"", "", 50, 20, 0, 20},
        // The anchor is in drawn pixels, the offset in atlas pixels.
        {"w=\"8\" h=\"8\" oX=\"4\" oY=\"6\" oW=\"30\" oH=\"30\"", "scale=\"2\" anchorX=\"10\"", 30, 30, -8, 3},
        {"w=\"8\" h=\"8\" oX=\" \" oY=\" 6.9\"", "anchorY=\"2\"", 8, 8, 0, 4},
    };
    for (const Case& c : cases) {
        auto r = parseOne(c.frame, c.root);
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(r->originalW, c.originalW);
        EXPECT_EQ(r->originalH, c.originalH);
        EXPECT_DOUBLE_EQ(r->staX, c.staX);
        EXPECT_DOUBLE_EQ(r->staY, c.staY);
    }
    // Leading blanks, a plus sign and trailing text are accepted, fractions are cut off, and an
    // empty value reads as 0.
    auto r = parseOne("x=\" 12px\" y=\"+3\" w=\"7.9\" h=\"\"");
    EXPECT_EQ(r->x, 12);
    EXPECT_EQ(r->y, 3);
    EXPECT_EQ(r->width, 7);
    EXPECT_EQ(r->height, 0);
    EXPECT_FALSE(r->rotated);
}

// A frame must lie inside the 64 x 64 atlas and have numbers where numbers
// go; the sheet is refused naming itself and the frame.
TEST(SheetReading, FramesOutsideTheAtlasOrWithoutNumbersAreRefused) {
    // The sums decide: 60 + 5 and 1 + 64 are both 65, one past the edge. Two values of 2147483647
    // would wrap to a negative sum in 32 bits and seem to fit, so the check must not add them as
    // plain ints. In the last entry the control bytes have to appear in the message as readable
    // escapes.
    const std::pair<const char*, const char*> refused[] = {
        {"x=\"-1\" w=\"4\" h=\"4\"", "outside its 64x64 atlas"},
        {"y=\"60\" w=\"4\" h=\"5\"", "outside its 64x64 atlas"},
        {"x=\"1\" w=\"64\" h=\"4\"", "outside its 64x64 atlas"},
        {"w=\"-4\" h=\"4\"", "outside its 64x64 atlas"},
        {"x=\"2147483647\" w=\"2147483647\" h=\"1\"", "outside its 64x64 atlas"},
        {"w=\"abc\" h=\"4\"", "w=\"abc\", not a number"},
        {"w=\"4\" h=\"4\" oX=\"oops\"", "oX=\"oops\", not a number"},
        {"w=\"4\" h=\"4\" oH=\"\x01\x1b[2J\"", "oH=\"\\x01\\x1b[2J\", not a number"},
    };
    for (const auto& [attrs, message] : refused) {
        try {
            parseOne(attrs);
            ADD_FAILURE() << attrs << ": taken";
        } catch (const std::runtime_error& e) {
            const std::string m = e.what();
            // The message carries the path as written in the descriptor, extension included, and
            // not the shortened key.
            EXPECT_NE(m.find("\"hero.xml\": frame \"run/1.png\""), std::string::npos) << m;
            EXPECT_NE(m.find(message), std::string::npos) << m;
        }
    }
    // Up to the atlas's edge is inside.
    auto r = parseOne("x=\"60\" y=\"56\" w=\"4\" h=\"8\" oX=\"-2\"");
    // 60 + 4 and 56 + 8 both make exactly 64, which still fits.
    EXPECT_EQ(r->x, 60);
    // The offset places the drawing and not the atlas cell, so it may be negative where x may not.
    EXPECT_EQ(r->offsetX, -2);
}

TEST(SheetReading, FactoryParsesEachSheetOnceAndHandsOutNewSprites) {
    auto pack = kit::pack("hero", kit::descriptor({"idle/1.png", "idle/2.png"}));
    MovieFactory factory(pack);
    auto a = factory.getMovie("hero");
    // Changing the pack's descriptor after the first request shows that it is not read again.
    pack->addFile("hero.xml", kit::descriptor({"walk/1.png"}));
    auto b = factory.getMovie("hero");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get());
    // Both sprites share the parsed sheet and its frame lists, and only the playing state in movie
    // is their own, so changing a frame record would show in both.
    EXPECT_EQ(a->symbol, b->symbol);
    EXPECT_EQ(b->get_curAnimName(), "idle");
    EXPECT_NE(a->movie, b->movie);  // each sprite plays on its own
    EXPECT_EQ(a->movie->itemArr, b->movie->itemArr);

    // The cache belongs to the factory, so a second factory on the same pack reads the replaced
    // descriptor.
    MovieFactory other(pack);
    EXPECT_EQ(other.getMovie("hero")->get_curAnimName(), "walk");
}

TEST(SheetReading, FailuresNameTheSheet) {
    // cached tells whether the sheet is expected to stay in the factory after the error. A sheet
    // that could not be read must leave no entry behind, not even an empty one.
    auto expectError = [](const std::shared_ptr<engine::AssetPack>& pack, const std::string& sheet,
                          const std::string& needle, bool cached = false) {
        MovieFactory factory(pack);
        try {
            factory.getMovie(sheet);
            ADD_FAILURE() << "no error for " << needle;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
        }
        EXPECT_EQ(factory.movies.count(sheet), cached ? 1u : 0u) << needle;
    };
    auto noXml = std::make_shared<engine::AssetPack>("menu");
    // The image is present, so the descriptor is the only thing lacking and the error has to name
    // that one.
    noXml->addTexture("hero", std::make_shared<engine::NullTexture>(4, 4));
    expectError(noXml, "hero", "\"hero.xml\"");
    EXPECT_THROW(MovieFactory(noXml).getMovie("hero"), engine::AssetError);

    auto noImage = std::make_shared<engine::AssetPack>("menu");
    noImage->addFile("hero.xml", kit::descriptor({"run/1.png"}));
    // With its closing quote the needle matches the image name alone; a message about "hero.xml"
    // would not satisfy it.
    expectError(noImage, "hero", "\"hero\"");

    // The first descriptor is malformed, as its f element is never closed; the second is well
    // formed but its frame has no name.
    expectError(kit::pack("hero", "<s><f n=\"run/1.png\"></s>"), "hero", "hero.xml");
    expectError(kit::pack("hero", "<s><f x=\"1\"/></s>"), "hero", "hero.xml");
    // Every frame outside a folder: nothing to play (its frames stay readable by key).
    for (const char* needle : {"\"logos\"", "no animation"})
        expectError(kit::pack("logos", kit::descriptor({"logo.png", "title.png"})), "logos", needle, true);
}

TEST(SheetReading, MissingActionLeavesTheAnimationsAsTheyWere) {
    MovieFactory factory(kit::pack("hero", kit::descriptor({"idle/1.png", "idle/2.png", "attack/1.png"})));
    auto s = factory.getMovie("hero");
    // attack plays once over the idle loop, so movie and loopMovie differ and the checks below can
    // tell which of them a failed call has touched.
    s->play("attack");
    for (auto call : {+[](SheetSprite& sp) { sp.play("jump"); }, +[](SheetSprite& sp) { sp.loop("jump"); }}) {
        try {
            call(*s);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Missing Action name=[jump]");
        }
        // The name has to be looked up before anything is changed, or a failed call would leave
        // the sprite without its current animation or its loop.
        EXPECT_EQ(s->get_curAnimName(), "attack");
        EXPECT_EQ(s->loopMovie->name, "idle");
    }
}

TEST(SheetReading, DescriptorFixtureWithDeclarationAndComments) {
    auto pack = std::make_shared<engine::AssetPack>("battle");
    // SG_FIXTURE_DIR must expand to a string literal, since it is joined to the path at compile
    // time. Binary mode keeps the bytes as they are on disk.
    std::FILE* f = std::fopen(SG_FIXTURE_DIR "/movie/archer.xml", "rb");
    ASSERT_NE(f, nullptr);
    std::string xml;
    char buf[512];
    // fread may return fewer bytes than asked for, so only n are appended, and the loop ends at a
    // count of 0.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) xml.append(buf, n);
    std::fclose(f);
    pack->addFile("archer.xml", xml);
    pack->addTexture("archer", std::make_shared<engine::NullTexture>(64, 32));
    auto s = MovieFactory(pack).getMovie("archer");
    EXPECT_EQ(s->symbol->animOrder, (std::vector<std::string>{"stand", "attack"}));
    EXPECT_EQ(s->symbol->animMap.at("attack")->size(), 3u);
    EXPECT_DOUBLE_EQ(s->frameRate, 12);
    // icon is missing from the animation order above, so it is reachable by key only.
    EXPECT_NE(s->symbol->findImage("icon"), nullptr);
    // Natural size: the largest stored frame of the current animation.
    EXPECT_EQ(s->naturalWidth(), 14);
    EXPECT_EQ(s->naturalHeight(), 16);
}
