/*
 * Draws the game's asset packs and writes each into its own folder: writeAll clears the old
 * folders, then runs one method per pack. Unit sprites go through unitSheet, which poses figures
 * on a common canvas, crops all frames at one height and hands them to a SheetWriter; loose
 * pictures, sounds, tables and fonts go straight to files. Every sheet written is noted in sheets_
 * as "pack/sheet". checkTables compares the config tables with that set and with the map files on
 * disk, so it has to run after writeAll on the same object.
 */
#include "tools/assetgen/PackWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include <pugixml.hpp>

#include "tools/assetgen/BuildingArt.h"
#include "tools/assetgen/EffectArt.h"
#include "tools/assetgen/FontWriter.h"
#include "tools/assetgen/MapArt.h"
#include "tools/assetgen/SoundWriter.h"
#include "tools/assetgen/TextCollector.h"

namespace fs = std::filesystem;

namespace {
// kBlue is the team colour of the player's soldiers, the heroes and castle1; kRed is that of the
// other soldiers, the generals and the remaining buildings.
const Rgba kBlue(50, 100, 215);
const Rgba kRed(205, 45, 40);
const Rgba kGold(250, 205, 70);
const Rgba kCream(250, 240, 215);
const Rgba kParchment(236, 220, 180);
const Rgba kWoodDark(95, 55, 30);

// The same look feeds the battle sheets, the photos of the soldier screen and the small icons, so
// a change here shows in three packs.
FigureLook soldierLook(Gear g, bool player) {
    FigureLook L;
    L.height = 96;
    L.team = player ? kBlue : kRed;
    L.armor = player ? Rgba(120, 145, 180) : Rgba(160, 120, 105);
    L.trim = player ? Rgba(70, 65, 80) : Rgba(85, 60, 45);
    L.gear = g;
    // The arms move by weaponPose, not by gear, and its default is the spear: without this line a
    // bowman would hold a bow and stab with it.
    L.weaponPose = g;
    L.banner = true;
    // The hat tells the kinds apart: a band for the bow, a plume for shield and sword, a helmet
    // for any other gear.
    L.hat = g == Gear::Bow ? Hat::Band : g == Gear::ShieldSword ? Hat::Plume : Hat::Helmet;
    return L;
}

// Heroes are numbered from 1, and any number but 1 and 2 gives the third look. The body holds no
// gear but moves its arms as for a spear, because weapons() draws the spear from this same look in
// sheets of its own; both must keep using the same height and pose.
FigureLook heroLook(int hero) {
    FigureLook L;
    L.team = kBlue;
    L.cape = true;
    L.gear = Gear::None;
    L.weaponPose = Gear::Spear;
    switch (hero) {
        case 1: L.height = 112; L.armor = Rgba(226, 230, 238); L.trim = Rgba(60, 90, 160); L.hat = Hat::Plume; break;
        case 2: L.height = 116; L.armor = Rgba(80, 150, 95); L.trim = Rgba(60, 80, 60); L.hat = Hat::Helmet; L.beard = true; break;
        default: L.height = 108; L.armor = Rgba(225, 180, 70); L.trim = Rgba(120, 70, 40); L.hat = Hat::Crown; break;
    }
    return L;
}

// The sheet's name picks the look, and a name that matches none of the first three gets the last
// one without any message. A new general therefore needs a branch here as well as an entry in
// soldier() and in battle()'s portraits.
FigureLook generalLook(const std::string& sheet) {
    FigureLook L;
    L.team = kRed;
    L.weapon = Rgba(110, 70, 40);
    if (sheet == "xuchu") {
        L.height = 122; L.bulk = 1.35; L.armor = Rgba(180, 115, 80); L.trim = Rgba(90, 50, 35);
        L.hat = Hat::Band; L.gear = Gear::Club; L.beard = true; L.weaponTip = Rgba(120, 110, 100);
    } else if (sheet == "xiahoudun") {
        L.height = 118; L.armor = Rgba(75, 75, 95); L.trim = Rgba(40, 40, 55); L.hat = Hat::Helmet;
        L.gear = Gear::Spear; L.eyePatch = true;
    } else if (sheet == "zhangliao") {
        L.height = 118; L.armor = Rgba(125, 75, 145); L.trim = Rgba(60, 40, 70); L.hat = Hat::Plume;
        L.gear = Gear::Blades; L.weaponTip = Rgba(230, 235, 245);
    } else {  // lvbu
        L.height = 128; L.bulk = 1.1; L.armor = Rgba(170, 40, 40); L.trim = Rgba(220, 170, 60); L.hat = Hat::Feathers;
        L.gear = Gear::Halberd; L.cape = true; L.weaponTip = Rgba(235, 235, 245);
    }
    // Copied after the branches, as each of them sets its own gear; the arms then move to suit
    // what the hand holds.
    L.weaponPose = L.gear;
    return L;
}

// The values are shaft, head, tassel and style in the order WeaponLook declares them. Weapons
// count from 1 and styles from 0, so weapon 3 has style 2; any number outside 1 to 4 gives the
// fifth look.
WeaponLook weaponLook(int w) {
    switch (w) {
        case 1: return {Rgba(150, 100, 60), Rgba(225, 230, 240), Rgba(220, 40, 40), 0};
        case 2: return {Rgba(180, 60, 40), Rgba(250, 200, 60), Rgba(250, 200, 60), 1};
        case 3: return {Rgba(210, 170, 60), Rgba(255, 225, 100), Rgba(230, 80, 40), 2};
        case 4: return {Rgba(60, 110, 70), Rgba(150, 235, 170), Rgba(40, 160, 90), 3};
        default: return {Rgba(60, 60, 120), Rgba(175, 205, 255), Rgba(120, 140, 255), 4};
    }
}

// Empty items are dropped, so "a,,b," gives a and b, and an empty string gives no items at all.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, sep))
        if (!item.empty()) out.push_back(item);
    return out;
}

// Moves frames drawn around their own anchor onto a common canvas around the sheet's anchor.
Frames place(const Frames& in, int ownX, int ownY, int w, int h, int ax, int ay) {
    Frames out;
    for (auto& f : in) {
        Canvas c(w, h);
        // The shift is the difference of the two anchors. A poison mark with its own anchor at
        // (20, 25) moves by (20, 55) and so has that point at (40, 80), the anchor of its sheet.
        c.draw(f, ax - ownX, ay - ownY);
        out.push_back(c);
    }
    return out;
}

// The game's name on its plate, on `behind` outside the rounded corners.
Canvas gameLogo(UiArt& ui, Rgba behind) {
    Canvas logo(500, 300, behind);
    logo.roundRectGradient(0, 0, 500, 300, 40, Rgba(150, 30, 25), Rgba(70, 15, 10));
    logo.roundRectStroke(6, 6, 488, 288, 36, 6, kGold);
    Canvas t = ui.caption("三国城门", 96, Rgba(255, 240, 170), Rgba(240, 170, 50));
    // Centred on the plate: a caption 400 wide starts at x 50. One wider than 500 would start left
    // of the plate.
    logo.draw(t, (500 - t.width()) / 2, (300 - t.height()) / 2);
    return logo;
}

}  // namespace

// src_ is the folder above assets/common/cfg, from which the tables are read. chars_ is the
// character set of the fonts that must show all the game's texts.
PackWriter::PackWriter(fs::path out, fs::path sourceRoot, TextPainter& painter, std::set<char32_t> textChars)
    : out_(std::move(out)), src_(std::move(sourceRoot)), tp_(painter), ui_(painter), chars_(std::move(textChars)) {}

// Gives one attribute of the first row that has both the id and the attribute; a row with the
// right id but without the attribute does not end the search. An attribute that is there but empty
// returns an empty string, not the fallback. The table is parsed anew on each call, which is fine
// for the few values wanted here.
std::string PackWriter::tableValue(const std::string& table, const std::string& id, const std::string& attr,
                                   const std::string& fallback) const {
    pugi::xml_document doc;
    // A table that is absent or is not well-formed XML counts as having no such row, so the caller
    // gets its fallback and no message.
    if (!doc.load_file((src_ / "assets/common/cfg" / table).c_str())) return fallback;
    for (auto row : doc.document_element().children())
        if (std::string(row.attribute("id").value()) == id && row.attribute(attr.c_str())) return row.attribute(attr.c_str()).value();
    return fallback;
}

void PackWriter::writeAll() {
    fs::create_directories(out_);
    // Old packs go first, so a sheet that was renamed or dropped does not linger beside the new
    // ones. remove_all does nothing for a folder that is not there. A new pack needs its name in
    // this list as well as a call below.
    for (const char* p : {"bootstrap", "menu", "common", "battle", "map", "soldier", "effect", "weapon1", "weapon2", "weapon3"})
        fs::remove_all(pack(p));
    bootstrap();
    menu();
    common();
    battle();
    map();
    soldier();
    effect();
    weapons();
}

// Draws one unit's animations into a sheet, or only its weapon when weaponOnly is set. A hero's
// body and weapon sheets fit over each other because both are drawn from the same look, plan and
// feet position; each sheet then finds its own crop and corrects its anchor for it.
void PackWriter::unitSheet(const fs::path& packDir, const std::string& sheet, const FigureLook& look,
                           const std::vector<AnimPlan>& anims, const WeaponLook* weaponOnly, double frameRate) {
    double H = look.height;
    // Everything scales with the height. A soldier of 96 gets a canvas of 280 by 220 with the feet
    // at (140, 212.32), which leaves room for a long weapon on either side and a little below the
    // feet.
    int W = int(2.5 * H) + 40, Hc = int(2.3 * H);
    double fx = W / 2.0, fy = Hc - 0.08 * H;
    std::vector<std::pair<std::string, Frames>> drawn;
    // Starts at the bottom so that any drawn frame raises it. A body sheet needs an idle
    // animation: without one, top would stay here and the crop below would keep only two rows.
    int top = Hc;
    for (auto& a : anims) {
        Frames fr;
        for (int i = 0; i < a.frames; ++i) {
            Canvas c(W, Hc);
            // The pose depends on the act, the frame number, the frame count and the hits, so two
            // sheets stay in step only when all four agree.
            Pose p = Figure::pose(a.act, i, a.frames, a.hits, look.weaponPose);
            if (weaponOnly) Figure::drawWeapon(c, look, *weaponOnly, p, fx, fy);
            else Figure::drawBody(c, look, p, fx, fy);
            // Bodies keep their idle top as the sheet's top (the HP bar stands on it); a hero's
            // weapon has no bar and keeps every raised tip.
            if (a.act == Act::Idle || weaponOnly) {
                // A frame with nothing on it has bounds of no height; it is skipped, as its y says
                // nothing about the figure.
                IRect b = c.opaqueBounds();
                if (b.h) top = std::min(top, b.y);
            }
            fr.push_back(c);
        }
        drawn.emplace_back(a.name, fr);
    }
    // Two clear rows are kept above the highest pixel where the canvas has them. With a height of
    // 96 and a highest pixel at y 30, top is 28 and the anchor's y becomes 212 - 28 = 184.
    top = std::max(0, top - 2);
    SheetOptions o;
    o.anchorX = int(fx);
    o.anchorY = int(fy) - top;
    o.frameRate = frameRate;
    SheetWriter sw(sheet, o);
    for (auto& [name, fr] : drawn) {
        Frames cropped;
        // All frames lose the same rows, which keeps the feet at one anchor through every
        // animation. In a body sheet, whatever an attack or a leap raises above the idle top is
        // cut off here.
        for (auto& c : fr) cropped.push_back(c.crop({0, top, W, Hc - top}));
        // Idle frames are trimmed at the sides only, so they keep the common top edge; the other
        // animations are trimmed all round. The "/idle" ending covers names with a group in front.
        bool idle = name == "idle" || name.ends_with("/idle");
        sw.animation(name, cropped, idle ? Trim::Sides : Trim::All);
    }
    sw.write(packDir);
    // The folder's last part serves as the pack's name, giving keys such as "soldier/hero1" or
    // "weapon2/weapon5".
    sheets_.insert(packDir.filename().string() + "/" + sheet);
}

// Used for everything from 50 to 200 pixels, so the corner radius follows the shorter side: 96 by
// 96 gives 11.52. The figure gets a canvas of its own and is laid over the background, and the
// border is drawn last so that it lies over the figure's edges.
Canvas PackWriter::portrait(int w, int h, const FigureLook& look, bool faceLeft, Rgba bg) {
    Canvas c(w, h);
    c.roundRectGradient(0, 0, w, h, std::min(w, h) * 0.12, bg.scaled(1.3), bg.scaled(0.7));
    Canvas f(w, h);
    Figure::drawPortrait(f, look, faceLeft);
    c.draw(f, 0, 0);
    c.roundRectStroke(0, 0, w, h, std::min(w, h) * 0.12, 3, Rgba(60, 35, 20));
    return c;
}

Canvas PackWriter::photo(int w, int h, const FigureLook& look, Rgba bg) {
    Canvas c(w, h);
    c.roundRectGradient(0, 0, w, h, 14, bg.scaled(1.3), bg.scaled(0.7));
    FigureLook L = look;
    // The copy is resized to the picture, so a soldier's 96 or a hero's 112 does not matter. At a
    // height of 250 the figure is 195 tall with its feet at 232.5, which puts the top of the head
    // at 37.5.
    L.height = h * 0.78;
    // The first frame of the six-frame idle, the same pose that opens the idle animation in
    // battle.
    Figure::drawBody(c, L, Figure::pose(Act::Idle, 0, 6, {}, L.weaponPose), w / 2.0, h * 0.93);
    c.roundRectStroke(0, 0, w, h, 14, 3, Rgba(60, 35, 20));
    return c;
}

// Writes what is shown before the other packs are needed: two full-screen JPEGs and one sheet with
// the logo, the loading words and the start buttons.
void PackWriter::bootstrap() {
    fs::path dir = pack("bootstrap");
    fs::create_directories(dir);
    Canvas title = MapArt::titleArt();
    Canvas name = ui_.caption("三国城门", 140, Rgba(255, 235, 150), Rgba(230, 150, 40), Rgba(60, 20, 10));
    // titleArt comes without the name, which is set in the middle of its 1280 pixels here, before
    // the picture is saved.
    title.draw(name, (1280 - name.width()) / 2, 120);
    title.saveJpg((dir / "startGame.jpg").string());
    MapArt::openingCard().saveJpg((dir / "kaichang.jpg").string());

    SheetOptions o;
    o.allowTurned = true;
    SheetWriter s("preloading", o);
    s.animation("dummy", EffectArt::blank(), Trim::None);
    s.image("preloadingLogo", gameLogo(ui_, Rgba(0, 0, 0, 0)));
    s.image("preloadingTxt", ui_.caption("正在加载...", 36, kCream, Rgba(240, 210, 150)));
    s.image("glow", ui_.glowDisc(420, Rgba(255, 230, 150, 200)));
    // Buttons come in pairs throughout these packs: the same size and caption, with the button's
    // flag off for the name ending in 1 and on for 2. Both must keep one size, or the button would
    // jump when the pictures are swapped.
    s.image("startBtn1", ui_.button(260, 90, "开始游戏", false));
    s.image("startBtn2", ui_.button(260, 90, "开始游戏", true));
    s.image("zimu", ui_.caption("东汉末年 群雄并起", 56, Rgba(255, 240, 200), Rgba(230, 190, 120)));
    // Its right and bottom edges lie on the screen's: the words keep a margin inside.
    Canvas jixuText = ui_.caption("按任意键继续", 30, kCream, Rgba(230, 210, 160));
    // Words of 180 by 36 get a picture of 204 by 52. Drawn at the top left, they leave 24 clear on
    // the right and 16 below.
    Canvas jixu(jixuText.width() + 24, jixuText.height() + 16);
    jixu.draw(jixuText, 0, 0);
    s.image("jixu2", jixu);
    Canvas sheng(900, 500);
    sheng.roundRectGradient(0, 0, 900, 500, 30, Rgba(40, 30, 30, 220), Rgba(20, 15, 15, 220));
    sheng.roundRectStroke(4, 4, 892, 492, 28, 4, kGold.withAlpha(200));
    Canvas st = ui_.caption("此处省略一万字……", 48, kCream, Rgba(220, 200, 160));
    sheng.draw(st, (900 - st.width()) / 2, (500 - st.height()) / 2);
    s.image("shenglue", sheng);
    s.write(dir);
    // The key is typed by hand wherever unitSheet is not used, so it must be changed together with
    // the sheet's name or pack.
    sheets_.insert("bootstrap/preloading");
}

// Fills the menu pack in three parts: the effect sheets, the large heroes and spears of the home
// screen, and menu2 with the pictures of all the menu screens.
void PackWriter::menu() {
    fs::path dir = pack("menu");
    fs::create_directories(dir / "sound");
    MapArt::menuBackdrop().saveJpg((dir / "menuBg.jpg").string());
    MapArt::chapterMap().saveJpg((dir / "map1.jpg").string());
    // A burst of a single frame, of which only that frame is kept, as a loose picture.
    EffectArt::burst(1, Rgba(255, 150, 40), 128, true)[0].savePng((dir / "explode.png").string());
    SoundWriter::writeWav(dir / "sound/homeBg.wav", SoundWriter::synth("homeBg"));

    // Menu effects, centred on their origin.
    struct Fx { const char* sheet; const char* anim; Frames frames; int ax, ay; double rate; };
    // For the bursts and rings the anchor is half the size given to EffectArt: 300 goes with 150,
    // 240 with 120. Size and anchor have to change together or the effect drifts off its origin.
    std::vector<Fx> fx;
    fx.push_back({"effect/effect1", "e", EffectArt::burst(10, Rgba(255, 220, 120), 300, true), 150, 150, 20});
    fx.push_back({"effect/effect2", "e", EffectArt::ringGlow(12, Rgba(120, 190, 255), 240), 120, 120, 25});
    fx.push_back({"effect/effect3", "e", EffectArt::ringGlow(10, Rgba(255, 210, 90), 200), 100, 100, 20});
    fx.push_back({"effect/effect4", "e", EffectArt::burst(10, Rgba(120, 255, 160), 240, true), 120, 120, 16});
    fx.push_back({"effect/effect5", "e", EffectArt::burst(12, Rgba(255, 200, 60), 260, false), 130, 130, 40});
    // The one exception to the centring: the flame is 100 by 160 and stands on a point 10 above
    // its bottom edge.
    fx.push_back({"effect/fireball", "loop", EffectArt::flame(12, 100, 160, 3), 50, 150, 20});
    for (auto& f : fx) {
        SheetOptions o;
        o.anchorX = f.ax;
        o.anchorY = f.ay;
        o.frameRate = f.rate;
        SheetWriter s(f.sheet, o);
        s.animation(f.anim, f.frames);
        s.write(dir);
        sheets_.insert(std::string("menu/") + f.sheet);
    }

    // The home carousel: big heroes, and the five spears drawn over whichever hero is shown.
    // One sheet holds all three heroes; they share one look size so the origin matches.
    {
        // A height of 250 gives a canvas of 665 by 575 with the feet at (332.5, 555). The formulas
        // are those of unitSheet, but the loop is written out here because two sheets must share
        // one crop.
        double H = 250;
        int W = int(2.5 * H) + 40, Hc = int(2.3 * H);
        double fx0 = W / 2.0, fy = Hc - 0.08 * H;
        std::vector<std::pair<std::string, Frames>> drawn;
        int top = Hc;
        for (int h = 1; h <= 3; ++h) {
            FigureLook L = heroLook(h);
            // Overrides the heroes' own heights of 112, 116 and 108; otherwise the spears below,
            // drawn for one height, would miss the hands of the others.
            L.height = H;
            for (Act a : {Act::Idle, Act::Win}) {
                int n = a == Act::Idle ? 6 : 10;
                Frames fr;
                for (int i = 0; i < n; ++i) {
                    Canvas c(W, Hc);
                    Figure::drawBody(c, L, Figure::pose(a, i, n, {}, Gear::Spear), fx0, fy);
                    // Unlike in unitSheet, the win frames count too, so an arm or a spear raised
                    // in victory is not cut off.
                    top = std::min(top, c.opaqueBounds().y);
                    fr.push_back(c);
                }
                drawn.emplace_back("h" + std::to_string(h) + (a == Act::Idle ? "/idle" : "/win"), fr);
            }
        }
        // The weapon sheet uses the same canvas and crop so both sprites share the origin.
        std::vector<std::pair<std::string, Frames>> weapons;
        // One look is enough for the spears: with the height made equal above, the hands of all
        // three heroes are in the same place, and five spears serve them all instead of fifteen.
        FigureLook L1 = heroLook(1);
        L1.height = H;
        for (int w = 1; w <= 5; ++w) {
            WeaponLook wl = weaponLook(w);
            for (Act a : {Act::Idle, Act::Win}) {
                int n = a == Act::Idle ? 6 : 10;
                Frames fr;
                for (int i = 0; i < n; ++i) {
                    Canvas c(W, Hc);
                    // The act, frame number, count and gear style are the same as for the bodies,
                    // so frame i of a spear belongs to frame i of any hero.
                    Figure::drawWeapon(c, L1, wl, Figure::pose(a, i, n, {}, Gear::Spear), fx0, fy);
                    top = std::min(top, c.opaqueBounds().y);
                    fr.push_back(c);
                }
                weapons.emplace_back("w" + std::to_string(w) + (a == Act::Idle ? "/idle" : "/win"), fr);
            }
        }
        // Taken only now, after bodies and spears have both lowered top. Cropping the heroes
        // earlier would give the two sheets different anchors.
        top = std::max(0, top - 2);
        SheetOptions o;
        o.anchorX = int(fx0);
        o.anchorY = int(fy) - top;
        o.frameRate = 20;
        // The pairs hold pointers, so the long lists of large frames are not copied for the loop.
        for (auto [sheet, list] : {std::pair{"home/heroMenu", &drawn}, std::pair{"home/weaponMenuH1", &weapons}}) {
            SheetWriter s(sheet, o);
            for (auto& [name, fr] : *list) {
                Frames cropped;
                for (auto& c : fr) cropped.push_back(c.crop({0, top, W, Hc - top}));
                s.animation(name, cropped, name.ends_with("/idle") ? Trim::Sides : Trim::All);
            }
            s.write(dir);
            sheets_.insert(std::string("menu/") + sheet);
        }
    }

    // menu2: every picture of the menu screens.
    SheetOptions o;
    o.allowTurned = true;
    SheetWriter s("menu2", o);
    const Rgba red(176, 58, 40), blue(50, 100, 170), green(60, 140, 70), purple(120, 70, 150);
    s.image("hint", ui_.plate(640, 44, Rgba(40, 30, 25), "方向键 选择    确定键 确认    返回键 返回"));
    s.image("dialogBG", ui_.panel(134, 98, {59, 46, 15, 6}, kParchment, kWoodDark));
    s.image("lock2", ui_.symbol(40, 50, Symbol::Lock));
    s.image("lock", ui_.symbol(36, 44, Symbol::Lock));
    s.image("selected", ui_.icon(40, 40, Symbol::Check, green));
    s.image("coin1Icon", ui_.symbol(32, 32, Symbol::Coin));
    s.image("coin2Icon", ui_.symbol(32, 32, Symbol::Jade));
    s.image("upgradeCostTxt", ui_.caption("升级花费：", 26, kCream, Rgba(240, 210, 150)));
    s.image("needCostTxt", ui_.caption("所需花费：", 26, kCream, Rgba(240, 210, 150)));
    s.image("upgradeEndTxt", ui_.caption("已满级", 26, Rgba(255, 230, 120), kGold));
    // Top bar.
    s.image("expBarBg", ui_.bar(8, 12, Rgba(40, 30, 30), Rgba(70, 55, 50)));
    s.image("expBar", ui_.bar(8, 12, Rgba(140, 230, 255), Rgba(40, 130, 220)));
    // The portrait's backing, with the level's badge out on its right (the
    // portrait and its frame cover the rest).
    Canvas headBg(144, 110);
    headBg.roundRectGradient(0, 0, 120, 110, 20, Rgba(120, 80, 50), Rgba(60, 35, 20));
    headBg.roundRectStroke(2, 2, 116, 106, 18, 4, kGold);
    // The badge runs from x 98 to 142 while the backing ends at 120, so 22 pixels of it stick out
    // on the right. The red field drawn next is 2 smaller on each side, which leaves a gold rim.
    headBg.roundRect(98, 40, 44, 36, 10, kGold);
    headBg.roundRectGradient(100, 42, 40, 32, 9, Rgba(150, 40, 30), Rgba(90, 20, 15));
    s.image("headBg", headBg);
    Canvas powerIcon(28, 28);
    ui_.drawSymbol(powerIcon, 14, 14, 12, Symbol::Heart);
    s.image("powerIcon", powerIcon);
    s.image("headNameBg", ui_.plate(150, 32, Rgba(70, 45, 30)));
    s.image("headStar", ui_.symbol(30, 30, Symbol::Star));
    // The pictures count from 0 but heroLook counts from 1, hence h + 1.
    for (int h = 0; h < 3; ++h) s.image("heroIcon" + std::to_string(h), portrait(50, 50, heroLook(h + 1), false, blue));
    struct Btn { const char* key; Symbol sym; Rgba col; };
    for (Btn b : {Btn{"shopBtn", Symbol::Bag, Rgba(200, 130, 40)}, Btn{"rankBtn", Symbol::Trophy, purple},
                  Btn{"setupBtn", Symbol::Gear, blue}, Btn{"backHomeBtn", Symbol::Home, red}}) {
        s.image(std::string(b.key) + "1", ui_.roundButton(84, b.sym, false, b.col));
        s.image(std::string(b.key) + "2", ui_.roundButton(84, b.sym, true, b.col));
    }
    Canvas pcb(80, 26);
    pcb.roundRect(0, 0, 80, 26, 10, Rgba(30, 20, 15, 220));
    s.image("powerCounterBg", pcb);
    // Home screen.
    s.image("home/heroGlow", ui_.glowDisc(160, Rgba(255, 220, 140, 210)));
    s.image("home/arrLeft", ui_.arrow(50, 70, Symbol::Left, kGold));
    s.image("home/arrRight", ui_.arrow(50, 70, Symbol::Right, kGold));
    for (int h = 0; h < 3; ++h) {
        std::string id = h == 0 ? "h001" : h == 1 ? "h012" : "h013";
        // Heroes 1 and 2 take their names from hero.xml, and the text given here if the table has
        // no such row or name attribute. The next line gives hero 0 a fixed name, whatever the
        // table says.
        std::string nm = tableValue("hero.xml", id, "name", h == 0 ? "赵云" : h == 1 ? "主角2" : "主角3");
        if (h == 0) nm = "赵云";
        s.image("home/heroNameIcon" + std::to_string(h), ui_.plate(170, 50, red, nm));
    }
    Canvas dot(36, 36);
    dot.circle(18, 18, 14, Rgba(60, 30, 10));
    dot.circle(18, 18, 11, kGold);
    s.image("home/dot", dot);
    // One picture serves a selection dot whether it is focused or not.
    Canvas sdot(24, 24);
    sdot.circle(12, 12, 11, Rgba(60, 30, 10));
    sdot.circle(12, 12, 8, Rgba(230, 200, 140));
    s.image("home/selectDot", sdot);
    s.image("home/lockBtn1", ui_.button(170, 60, "解锁", false, Rgba(60, 140, 70)));
    s.image("home/coin2Icon", ui_.symbol(36, 36, Symbol::Jade));
    struct HomeBtn { const char* key; const char* cap; Symbol sym; Rgba col; };
    for (HomeBtn b : {HomeBtn{"home/btn_soldier", "兵种", Symbol::Shield, blue}, HomeBtn{"home/btn_weapon", "武器", Symbol::Spear, red},
                      HomeBtn{"home/btn_skill", "技能", Symbol::Lightning, purple}, HomeBtn{"home/btn_battle", "出征", Symbol::Flag, Rgba(200, 60, 30)}}) {
        for (int f = 0; f < 2; ++f) {
            // The label starts at y 108 and the round button is 110 high, so the label covers its
            // last two rows and ends at 144. The second picture has both a lit button and an
            // orange label.
            Canvas c(120, 146);
            Canvas ic = ui_.roundButton(110, b.sym, f == 1, b.col);
            c.draw(ic, 5, 0);
            Canvas cap = ui_.plate(110, 36, f ? Rgba(220, 150, 40) : Rgba(90, 55, 30), b.cap);
            c.draw(cap, 5, 108);
            s.image(std::string(b.key) + std::to_string(f + 1), c);
        }
    }
    s.image("home/infoTxt2", ui_.caption("兵种 技能", 24, kCream, Rgba(240, 210, 150)));
    Canvas sif(80, 80);
    sif.roundRectStroke(0, 0, 80, 80, 12, 5, kGold);
    s.image("skillIconFrame", sif);
    // Gate map and start panel.
    Canvas dotBg(28, 28);
    dotBg.circle(14, 14, 12, Rgba(40, 30, 20, 200));
    s.image("map/dotBg", dotBg);
    Canvas mdot(24, 24);
    mdot.circle(12, 12, 10, Rgba(255, 220, 80));
    s.image("map/dot", mdot);
    Canvas road(14, 14);
    road.circle(7, 7, 6, Rgba(120, 70, 30));
    road.circle(7, 7, 4, Rgba(230, 200, 140));
    s.image("map/roadDot", road);
    for (int tw = 1; tw <= 2; ++tw)
        for (int st = 1; st <= 3; ++st) {
            // Three states for each tower: 1 in the enemy's red, 2 the same with a glow and a gold
            // frame, 3 in grey. The tower is drawn afresh for each state, as its team colour
            // differs.
            Canvas tower = BuildingArt::body(tw == 1 ? Building::ArrowTower : Building::Castle, Wear::Intact,
                                             st == 3 ? Rgba(110, 110, 110) : kRed, false, 0);
            IRect b = tower.opaqueBounds();
            // Cut to its visible part first, so that the drawing fills the picture whatever clear
            // space the building's canvas has. The small tower goes into 86 by 124 less a margin
            // of 4, that is 78 by 116.
            Canvas cut = tower.crop(b);
            // Centred on its place at scale 0.75: the third gate of chapter 3 stands at
            // (417, 403), whose foot must end above the chapter dots at y 460.
            int w = tw == 1 ? 86 : 130, h = tw == 1 ? 124 : 150;
            Canvas c(w, h);
            // The glow has to come before the tower so as to lie behind it; the gold frame comes
            // after it and lies in front.
            if (st == 2) c.glow(w / 2.0, h / 2.0, w * 0.7, Rgba(255, 230, 120, 230));
            c.drawScaled(st == 3 ? cut.greyed() : cut, 4, 4, w - 8, h - 8);
            if (st == 2) c.roundRectStroke(1, 1, w - 2, h - 2, 12, 3, kGold);
            s.image("map/tower" + std::to_string(tw) + "_btn" + std::to_string(st), c);
        }
    s.image("map/arrow", ui_.arrow(40, 50, Symbol::Down, Rgba(255, 210, 60)));
    s.image("map/star1", ui_.symbol(30, 30, Symbol::Star));
    s.image("map/star2", ui_.symbol(30, 30, Symbol::StarEmpty));
    s.image("map/prevMap", ui_.arrow(60, 80, Symbol::Left, kGold));
    s.image("map/nextMap", ui_.arrow(60, 80, Symbol::Right, kGold));
    // The start panel draws the stamina cost "-6" at (546, 376) over Start's
    // left part (Start is centred at 575, 186 wide): its caption keeps right of it.
    s.image("map/btn_start1", ui_.button(186, 76, "开始战斗", false, Rgba(200, 70, 30), 90));
    // The button's left edge is at 575 - 93 = 482, so with 90 kept free the caption begins no
    // further left than 572, clear of a cost drawn from 546.
    s.image("map/btn_start2", ui_.button(186, 76, "开始战斗", true, Rgba(200, 70, 30), 90));
    s.image("map/btn_back1", ui_.button(140, 70, "返回", false, blue));
    s.image("map/btn_back2", ui_.button(140, 70, "返回", true, blue));
    // Centred at (470, 270): inside the panel's border and left of the first star.
    Canvas task(60, 30);
    Canvas taskCaption = ui_.caption("任务：", 17, Rgba(120, 50, 20), Rgba(90, 30, 10), Rgba(255, 240, 200));
    // The caption is centred in the 46 pixels that begin at x 2: one 40 wide starts at 5. A wider
    // one starts at 2 and grows to the right only, away from the panel's border.
    task.draw(taskCaption, 2 + std::max(0, (46 - taskCaption.width()) / 2), (30 - taskCaption.height()) / 2);
    s.image("map/task", task);
    for (int k = 1; k <= 2; ++k) {
        Canvas c(106, 106);
        c.circle(53, 53, 50, Rgba(50, 30, 20));
        c.circle(53, 53, 46, k == 1 ? Rgba(230, 170, 50) : Rgba(110, 100, 95));
        c.star(53, 53, 38, 17, k == 1 ? Rgba(255, 230, 90) : Rgba(150, 140, 130));
        s.image("map/starbg" + std::to_string(k), c);
    }
    Canvas starCur(110, 110);
    starCur.glow(55, 55, 55, Rgba(255, 230, 120, 200));
    // A radius of 52 is half of 104, which turns the rounded square into a circle.
    starCur.roundRectStroke(3, 3, 104, 104, 52, 4, kGold);
    s.image("map/starCur", starCur);
    s.image("map/starCurArr", ui_.arrow(40, 40, Symbol::Down, Rgba(255, 210, 60)));
    // In the order of the stars 1 to 3. Each caption is drawn twice: bright for the name ending in
    // _1 and grey for _2.
    const char* starCap[] = {"通关", "无损", "速胜"};
    for (int k = 1; k <= 3; ++k)
        for (int st = 1; st <= 2; ++st)
            s.image("map/star" + std::to_string(k) + "_" + std::to_string(st),
                    ui_.caption(starCap[k - 1], 24, st == 1 ? Rgba(255, 250, 220) : Rgba(200, 200, 200),
                                st == 1 ? Rgba(255, 220, 120) : Rgba(150, 150, 150)));
    // Ranking.
    s.image("rank/title", ui_.caption("世界排行", 48, Rgba(255, 235, 150), Rgba(240, 170, 50)));
    s.image("rank/prevBtn1", ui_.arrow(56, 70, Symbol::Left, Rgba(200, 160, 90)));
    {
        // The lit arrow needs room for its glow: 7 more on each side than the plain 56 by 70. With
        // the arrow in the middle, both pictures agree when placed by their centres.
        Canvas c(70, 84);
        c.glow(35, 42, 38, Rgba(255, 230, 120, 220));
        c.draw(ui_.arrow(56, 70, Symbol::Left, Rgba(255, 230, 100)), 7, 7);
        s.image("rank/prevBtn2", c);
        // Mirrored rather than drawn again, so the two lit arrows match exactly.
        s.image("rank/nextBtn2", c.flippedX());
    }
    s.image("rank/nextBtn1", ui_.arrow(56, 70, Symbol::Right, Rgba(200, 160, 90)));
    s.image("rank/pageTxt", ui_.plate(160, 40, Rgba(70, 45, 30)));
    s.image("rank/selfArraw", ui_.arrow(36, 30, Symbol::Right, Rgba(255, 90, 40)));
    s.image("rank/headIconBg", ui_.frame(75, 75, kGold, 4));
    s.image("rank/nameBg", ui_.plate(180, 36, Rgba(70, 45, 30)));
    s.image("rank/lvlTxt", ui_.caption("级", 24, kCream, Rgba(240, 210, 150)));
    s.image("rank/star", ui_.symbol(24, 24, Symbol::Star));
    // A row stands at x 387 and slides 30 to the right, inside the list panel's
    // frame (936) and short of the next-page arrow at 894.
    Canvas lb(452, 56);
    // Slid out, a row ends at 387 + 30 + 452 = 869, which is 25 short of the arrow. The
    // highlighted row below must keep the same size.
    lb.roundRectGradient(0, 0, 452, 56, 10, Rgba(120, 85, 55, 230), Rgba(80, 55, 35, 230));
    s.image("rank/listBg", lb);
    Canvas lb2(452, 56);
    lb2.roundRectGradient(0, 0, 452, 56, 10, Rgba(220, 160, 60, 240), Rgba(160, 100, 30, 240));
    lb2.roundRectStroke(1, 1, 450, 54, 10, 3, Rgba(255, 240, 160));
    s.image("rank/listBg2", lb2);
    Canvas line(4, 48);
    line.fillRect(1, 0, 2, 48, Rgba(60, 40, 25));
    s.image("rank/line", line);
    s.image("rank/lvlTxt2", ui_.caption("级", 18, kCream, Rgba(240, 210, 150)));
    s.image("rank/headIconBgSmall", ui_.frame(52, 52, kGold, 3));
    Canvas usb(64, 64);
    usb.roundRectStroke(1, 1, 62, 62, 10, 2, Rgba(255, 255, 255, 90));
    s.image("unSelectBtn1bak", usb);
    // Settings.
    s.image("setup/nameBg", ui_.plate(150, 36, Rgba(70, 45, 30)));
    s.image("setup/headIconBg", ui_.frame(80, 80, kGold, 4));
    s.image("setup/diceBtn1", ui_.roundButton(68, Symbol::Dice, false, red));
    s.image("setup/diceBtn2", ui_.roundButton(68, Symbol::Dice, true, red));
    s.image("setup/changeNameLabel", ui_.caption("换个名字", 24, Rgba(255, 240, 170), kGold));
    s.image("setup/soundOpen", ui_.symbol(150, 46, Symbol::SoundOn));
    s.image("setup/soundClose", ui_.symbol(150, 46, Symbol::SoundOff));
    s.image("setup/label_phone", ui_.caption("客服电话：", 24, Rgba(90, 40, 15), Rgba(60, 25, 10), Rgba(255, 240, 200)));
    s.image("setup/label_qq", ui_.caption("客服QQ：", 24, Rgba(90, 40, 15), Rgba(60, 25, 10), Rgba(255, 240, 200)));
    // Weapon screen.
    for (int st = 1; st <= 3; ++st)
        s.image("weapon/weaponBtn" + std::to_string(st),
                st == 3 ? ui_.disabledButton(118, 118, "") : ui_.button(118, 118, "", st == 2, Rgba(110, 75, 45)));
    const char* weaponNames[] = {"涯角枪", "蟠龙枪", "湛金枪", "青蒺枪", "雷霆枪"};
    // weaponNames follows the numbers of weaponLook, so a spear keeps its name, icon and colours
    // together only while both lists have the same order.
    for (int w = 1; w <= 5; ++w) {
        std::string n = std::to_string(w);
        WeaponLook wl = weaponLook(w);
        Canvas ic(80, 80);
        ic.roundRectGradient(0, 0, 80, 80, 12, Rgba(90, 70, 60), Rgba(40, 30, 25));
        ic.line(14, 68, 58, 22, 6, wl.shaft);
        ic.polygon({{70, 10}, {52, 20}, {60, 28}}, wl.head);
        ic.circle(56, 24, 5, wl.tassel);
        s.image("weapon/icon/weaponIcon" + n, ic);
        // The grey version is made from the finished icon, so it follows any change to the drawing
        // above.
        s.image("weapon/icon/weaponIcon" + n + "_2", ic.greyed());
        s.image("weapon/name/weaponName" + n, ui_.plate(160, 38, Rgba(120, 40, 30), weaponNames[w - 1]));
        Canvas ph(250, 200);
        ph.roundRectGradient(0, 0, 250, 200, 16, Rgba(60, 50, 70), Rgba(25, 20, 30));
        ph.glow(125, 100, 110, wl.head.withAlpha(120));
        ph.line(30, 180, 190, 40, 10, Rgba(40, 25, 15));
        ph.line(30, 180, 190, 40, 7, wl.shaft);
        ph.polygon({{232, 6}, {178, 32}, {204, 58}}, wl.head);
        ph.line(186, 50, 170, 80, 8, wl.tassel);
        s.image("weapon/photo/w" + n, ph);
    }
    s.image("weapon/efc_ui_guang", ui_.glowDisc(128, Rgba(255, 250, 220, 230)));
    // Soldier screen.
    // Centred at (150, 200): below the top bar and left of the info panel at 385.
    Canvas des(260, 168);
    // Placed by its centre, the card covers x 20 to 280 and y 116 to 284, so it could grow by
    // about 100 to the right before it met the info panel.
    des.roundRectGradient(0, 0, 260, 168, 14, kParchment, Rgba(200, 180, 140));
    des.roundRectStroke(1, 1, 258, 166, 14, 2, Rgba(150, 110, 70));
    Canvas desTitle = ui_.caption("兵种说明", 24, Rgba(90, 40, 15), Rgba(60, 25, 10), Rgba(255, 240, 200));
    des.draw(desTitle, (260 - desTitle.width()) / 2, 8);
    des.fillRect(20, 44, 220, 2, Rgba(150, 120, 80));
    const char* kinds[][2] = {{"枪兵", "近身刺杀，攻守均衡"}, {"弓兵", "远处放箭，射程最远"}, {"盾兵", "血厚防高，攻击最强"}};
    for (int k = 0; k < 3; ++k) {
        // The same colour at top and bottom gives plain ink without a gradient, easier to read at
        // size 17.
        TextStyle ink;
        ink.top = ink.bottom = Rgba(70, 35, 15);
        // The rows stand 36 apart, at y 54, 90 and 126. The text beside a name begins 4 lower
        // because its letters are smaller.
        des.draw(ui_.caption(kinds[k][0], 20, Rgba(160, 40, 20), Rgba(120, 25, 10), Rgba(255, 240, 200)), 16, 54 + k * 36);
        des.draw(tp_.text(kinds[k][1], 17, ink), 70, 58 + k * 36);
    }
    s.image("soldier/soldierDes", des);
    // Soldier kinds are numbered 1 spear, 2 bow, 3 shield and sword. The same order is repeated in
    // kinds and sname here and in the icon lists of common() and battle(), and all of them must
    // change together.
    Gear sgear[] = {Gear::Spear, Gear::Bow, Gear::ShieldSword};
    const char* sname[] = {"枪兵", "弓兵", "盾兵"};
    for (int k = 1; k <= 3; ++k) {
        std::string n = std::to_string(k);
        s.image("soldier/photo_" + n, photo(200, 250, soldierLook(sgear[k - 1], true), Rgba(90, 120, 160)));
        Canvas cap = ui_.plate(110, 40, Rgba(60, 90, 150), sname[k - 1]);
        s.image("soldier/soldierName" + n, cap);
        s.image("soldier/soldierName" + n + "_2", cap.greyed());
    }
    s.image("soldier/panelTxt", ui_.caption("出征兵种", 28, Rgba(255, 240, 170), kGold));
    s.image("soldier/soldierBg1", ui_.button(196, 136, "", false, Rgba(70, 95, 140)));
    s.image("soldier/soldierBg2", ui_.button(196, 136, "", true, Rgba(70, 95, 140)));
    s.image("soldier/soldierBg3", ui_.disabledButton(196, 136, ""));
    // Skill screen.
    Symbol skillSym[] = {Symbol::Wind, Symbol::Water, Symbol::Bow, Symbol::Spear, Symbol::Ice};
    // The order of skillSym is repeated in common() and battle(), so that a skill has the same
    // sign on every screen.
    for (int k = 1; k <= 5; ++k) {
        std::string n = std::to_string(k);
        Canvas plate(102, 172);
        plate.roundRectGradient(0, 0, 102, 172, 12, Rgba(150, 40, 30), Rgba(90, 20, 15));
        plate.roundRectStroke(4, 4, 94, 164, 10, 3, kGold);
        s.image("skill/name/name" + n, plate);
        Canvas ph(200, 200);
        ph.roundRectGradient(0, 0, 200, 200, 16, Rgba(60, 60, 100), Rgba(20, 20, 40));
        ph.glow(100, 100, 90, Rgba(150, 200, 255, 150));
        ui_.drawSymbol(ph, 100, 100, 70, skillSym[k - 1]);
        s.image("skill/photo_" + n, ph);
    }
    s.image("skill/panelTxt", ui_.caption("携带技能", 28, Rgba(255, 240, 170), kGold));
    s.image("skill/skillBg1", ui_.button(166, 116, "", false, Rgba(100, 70, 140)));
    s.image("skill/skillBg2", ui_.button(166, 116, "", true, Rgba(100, 70, 140)));
    s.image("skill/skillBg3", ui_.disabledButton(166, 116, ""));
    // Shop.
    Canvas png(290, 210);
    png.roundRectStroke(2, 2, 286, 206, 16, 3, Rgba(120, 90, 60, 200));
    s.image("shop/panelNotGlow", png);
    Canvas pg(290, 210);
    // Five thin frames, each 1 further in and stronger than the last, with an alpha of 80, 120,
    // 160, 200 and 240: together they look like a soft outer edge.
    for (int k = 0; k < 5; ++k) pg.roundRectStroke(k, k, 290 - 2 * k, 210 - 2 * k, 18, 1.5, kGold.withAlpha(80 + 40 * k));
    pg.roundRectStroke(5, 5, 280, 200, 14, 3, Rgba(255, 245, 170));
    s.image("shop/panelGlow", pg);
    // A good's picture stands in the card's left column, below the title and
    // left of the button face the card puts in its middle.
    for (int g = 2; g <= 7; ++g) {
        // The card covers y 62 to 150 of the 175, so the space above and below it stays clear. The
        // goods are drawn around (25, 110), a little below the card's middle.
        Canvas c(52, 175);
        c.roundRectGradient(0, 62, 50, 88, 10, Rgba(250, 235, 200), Rgba(210, 180, 130));
        c.roundRectStroke(0, 62, 50, 88, 10, 1.5, Rgba(150, 110, 70));
        const double cx = 25, cy = 110;
        // Draws on the canvas of the current round, which it holds by reference, so it has to be
        // called before that canvas is handed to the sheet.
        auto envelope = [&](int coins) {
            c.roundRect(8, 78, 34, 50, 5, Rgba(80, 10, 10));
            c.roundRect(9.5, 79.5, 31, 47, 4, Rgba(215, 40, 35));
            c.line(10, 90, 25, 100, 2, Rgba(150, 20, 20));
            c.line(40, 90, 25, 100, 2, Rgba(150, 20, 20));
            // The coins pile upwards from y 136 in steps of 8: three of them stand at 136, 128 and
            // 120. With a size of 10 they overlap, and the upper one is drawn over the lower.
            for (int k = 0; k < coins; ++k) ui_.drawSymbol(c, 25, 136 - 8 * k, 10, Symbol::Coin);
        };
        switch (g) {
            case 7: ui_.drawSymbol(c, cx, cy, 20, Symbol::Chest); break;   // the novice pack
            case 2: ui_.drawSymbol(c, cx, cy, 20, Symbol::Potion); break;  // stamina
            case 3: ui_.drawSymbol(c, cx, cy, 16, Symbol::Jade); break;
            case 4:
                ui_.drawSymbol(c, cx - 8, cy + 12, 13, Symbol::Jade);
                ui_.drawSymbol(c, cx + 8, cy + 12, 13, Symbol::Jade);
                ui_.drawSymbol(c, cx, cy - 8, 13, Symbol::Jade);
                break;
            case 5: envelope(1); break;
            // In this loop only good 6 comes here; it differs from good 5 just in having three
            // coins instead of one.
            default: envelope(3); break;
        }
        s.image("shop/good" + std::to_string(g), c);
    }
    // The tag sits right of the novice pack's text, which runs under its left part.
    Canvas sale(112, 32);
    // The tag itself is 60 wide and starts at 50, so the left 50 pixels stay clear for the text
    // that runs beneath them.
    sale.draw(ui_.plate(60, 28, Rgba(220, 50, 30), "特惠"), 50, 2);
    s.image("shop/forsale", sale);
    // Comes after the last picture: whatever is added to the sheet later than this would not be in
    // the files.
    s.write(dir);
    sheets_.insert("menu/menu2");
}

// Fills the pack that the other screens share: the click sound, copies of the config tables, the
// fonts, the loading screen's loose pictures and one sheet of frames and icons.
void PackWriter::common() {
    fs::path dir = pack("common");
    fs::create_directories(dir / "cfg");
    SoundWriter::writeWav(dir / "buttonclick.wav", SoundWriter::synth("click"));
    // Only the tables named here reach the pack. A new table in assets/common/cfg is not picked up
    // by itself.
    static const char* const tables[] = {"building", "buildingUpgrade", "goods", "hero", "heroUpgrade", "name", "publicTip",
                                         "rankList", "restriction", "setting", "skill", "skillUpgrade", "soldier",
                                         "soldierUpgrade", "stageTalk", "tollgate", "tollgateObject", "unlock", "weapon",
                                         "weaponUpgrade"};
    for (const char* t : tables) {
        fs::path from = src_ / "assets/common/cfg" / (std::string(t) + ".xml");
        // A table that is absent costs a line on the error stream and no more; the rest of the
        // pack is still written.
        if (fs::exists(from)) fs::copy_file(from, dir / "cfg" / from.filename(), fs::copy_options::overwrite_existing);
        else std::cerr << "assetgen: table cfg/" << t << ".xml is missing from assets/common/cfg\n";
    }
    writeFonts();

    fs::create_directories(dir / "loading");
    fs::create_directories(dir / "tut");
    // These are loose files, where bootstrap() keeps pictures of the same kind in its sheet.
    ui_.glowDisc(360, Rgba(255, 230, 150, 200)).savePng((dir / "loading/glow.png").string());
    // A JPEG has no transparency: its corners are the loading screen's black.
    gameLogo(ui_, Rgba(0, 0, 0)).saveJpg((dir / "loading/preloadingLogo.jpg").string());
    ui_.caption("正在加载...", 36, kCream, Rgba(240, 210, 150)).savePng((dir / "loading/preloadingTxt.png").string());
    // Tutorial arrow: points down, its tip at the bottom middle.
    Canvas arrow(60, 80);
    arrow.polygon({{18, 0}, {42, 0}, {42, 44}, {58, 44}, {30, 79.5}, {2, 44}, {18, 44}}, Rgba(80, 30, 0));
    // The light arrow lies inside the dark one, whose visible rim makes the outline. The dark tip
    // at y 79.5 is the one that touches the bottom edge; the light tip ends at 75.
    arrow.polygon({{21, 3}, {39, 3}, {39, 47}, {52, 47}, {30, 75}, {8, 47}, {21, 47}}, Rgba(255, 210, 40));
    arrow.savePng((dir / "tut/arrow1.png").string());

    SheetOptions o;
    o.allowTurned = true;
    SheetWriter s("common", o);
    // The widths of btn1 to btn4. The buttons carry no caption, so any text on them has to be
    // drawn on top.
    int bw[] = {100, 130, 150, 170};
    for (int k = 1; k <= 4; ++k) {
        s.image("ui/btn" + std::to_string(k) + "_1", ui_.button(bw[k - 1], 56, "", false));
        s.image("ui/btn" + std::to_string(k) + "_2", ui_.button(bw[k - 1], 56, "", true));
    }
    s.image("ui/playerIconBg", ui_.frame(104, 104, kGold, 4));
    for (int k = 1; k <= 2; ++k) {
        Canvas c(390, 60);
        Rgba base = k == 1 ? Rgba(20, 15, 10) : Rgba(90, 25, 15);
        for (int x = 0; x < 390; ++x) {
            // The strip fades out at both ends. Opacity rises over the first 130 columns, stays
            // full to 259 and falls to 0 at column 389: x 65 gives 0.5 and so an alpha of 105, the
            // middle gives 210.
            double a = x < 130 ? x / 130.0 : x >= 260 ? (389 - x) / 129.0 : 1.0;
            for (int y = 0; y < 60; ++y) c.set(x, y, base.withAlpha(int(210 * a)));
        }
        s.image("ui/promptBg" + std::to_string(k), c);
    }
    s.image("ui/scaleBG", ui_.panel(135, 72, {60, 46, 15, 16}, kParchment, kWoodDark));
    s.image("ui/shadowMask", ui_.vignette(300, 4, Rgba(0, 0, 0)));
    s.image("ui/soldierIconBg", ui_.icon(80, 80, Symbol::None, Rgba(90, 70, 50)));
    // The 29 player pictures are computed from their number alone, so each run gives the same
    // faces. The remainders by 3, 5 and 4 change the base look, the hat, and the beard and skin,
    // each at its own pace, which keeps neighbours from looking alike.
    for (int k = 1; k <= 29; ++k) {
        FigureLook L = heroLook(1 + k % 3);
        Hat hats[] = {Hat::Plume, Hat::Helmet, Hat::Band, Hat::Crown, Hat::Hood};
        L.hat = hats[k % 5];
        // Number 1 gives (127, 163, 109). The remainders are taken before 80 is added, so the red
        // part stays between 80 and 249 and no colour gets very dark or runs past 255.
        L.armor = Rgba(80 + (k * 47) % 170, 80 + (k * 83) % 160, 80 + (k * 29) % 170);
        L.beard = k % 4 == 0;
        L.skin = Rgba(238, 196, 150).scaled(0.85 + 0.05 * (k % 4));
        Rgba bg = Rgba(60 + (k * 37) % 120, 60 + (k * 71) % 120, 80 + (k * 53) % 120);
        s.image("userIcon/" + std::to_string(k), portrait(96, 96, L, false, bg));
    }
    Symbol skillSym[] = {Symbol::Wind, Symbol::Water, Symbol::Bow, Symbol::Spear, Symbol::Ice};
    // Number 0 is a plus sign and has no grey version; the real skills start at 1 and have one
    // ending in _2. The soldier icons below follow the same rule.
    s.image("skillIcon/skillIcon0", ui_.icon(64, 64, Symbol::Plus, Rgba(70, 60, 55)));
    for (int k = 1; k <= 5; ++k) {
        Canvas ic = ui_.icon(64, 64, skillSym[k - 1], Rgba(60, 80, 150));
        s.image("skillIcon/skillIcon" + std::to_string(k), ic);
        s.image("skillIcon/skillIcon" + std::to_string(k) + "_2", ic.greyed());
    }
    s.image("soldier/soldierIcon0", ui_.icon(64, 64, Symbol::Plus, Rgba(70, 60, 55)));
    Gear sg[] = {Gear::Spear, Gear::Bow, Gear::ShieldSword};
    for (int k = 1; k <= 3; ++k) {
        Canvas ic = portrait(64, 64, soldierLook(sg[k - 1], true), false, Rgba(70, 100, 150));
        s.image("soldier/soldierIcon" + std::to_string(k), ic);
        s.image("soldier/soldierIcon" + std::to_string(k) + "_2", ic.greyed());
    }
    s.image("loading/loadingBarBg2", ui_.bar(800, 30, Rgba(50, 40, 35), Rgba(80, 65, 55)));
    s.image("loading/loadingBarBg", ui_.bar(800, 30, Rgba(255, 220, 100), Rgba(220, 120, 30)));
    // The frame is 820 by 46 around a bar of 800 by 30, which leaves 10 at the ends and 8 above
    // and below when both share a centre.
    s.image("loading/loadingFrame", ui_.frame(820, 46, kGold, 5));
    s.write(dir);
    sheets_.insert("common/common");
}

// Describes every font of the game in one list and writes them one after the other with the same
// FontWriter. What differs is the size, the colours and the set of characters, and the sets are
// kept small so that a number font does not carry thousands of Chinese glyphs.
void PackWriter::writeFonts() {
    fs::path dir = pack("common") / "fonts";
    FontWriter fw(tp_);
    const std::string digits = "0123456789";
    const std::string numberSigns = digits + "-+/:%.x ";
    auto style = [](Rgba top, Rgba bottom, Rgba outline, int ow) {
        TextStyle st;
        st.top = top;
        st.bottom = bottom;
        st.outline = outline;
        st.outlineWidth = ow;
        return st;
    };
    const Rgba ink(50, 25, 10);
    const Rgba white(255, 255, 255), cream(255, 240, 200), gold(255, 220, 90), goldDeep(230, 150, 30);
    const Rgba green(150, 255, 120), greenDeep(40, 180, 60), red(255, 120, 100), redDeep(210, 30, 20);
    // What a font holds: the digits and signs of the numbers, every character
    // the game's texts can show, or printable ASCII and the few texts it draws.
    enum class Holds { Numbers, AllTexts, Own };
    struct F { const char* name; int size; TextStyle st; Holds holds; std::string extra; };
    // The row for font_qq takes its characters from two rows of setting.xml. If these are absent
    // its own text is empty, and the font holds just printable ASCII.
    std::vector<F> fonts = {
        {"Arial", 24, style(white, Rgba(220, 220, 220), ink, 1), Holds::Numbers, ""},
        {"heroLevel", 28, style(Rgba(255, 200, 120), redDeep, ink, 2), Holds::Numbers, ""},
        {"infoNum", 22, style(white, cream, ink, 2), Holds::Numbers, ""},
        {"infoNumGreen", 22, style(green, greenDeep, ink, 2), Holds::Numbers, ""},
        {"rank", 24, style(gold, goldDeep, ink, 2), Holds::Numbers, ""},
        {"starNum", 20, style(Rgba(255, 245, 150), gold, ink, 2), Holds::Numbers, ""},
        {"chinese1", 28, style(white, cream, ink, 2), Holds::AllTexts, ""},
        {"chinese2", 28, style(Rgba(80, 45, 20), Rgba(60, 30, 10), Rgba(0, 0, 0, 0), 0), Holds::AllTexts, ""},
        {"font_button", 28, style(Rgba(255, 250, 225), Rgba(250, 215, 130), Rgba(90, 35, 10), 2), Holds::Own,
         TextCollector::kButtonCaptions},
        {"font_money", 24, style(gold, goldDeep, ink, 2), Holds::Numbers, ""},
        {"font_coin_num", 24, style(white, cream, ink, 2), Holds::Numbers, ""},
        {"font_boss_hp_num", 18, style(white, cream, ink, 1), Holds::Numbers, ""},
        {"font_combo", 40, style(Rgba(255, 240, 120), Rgba(255, 120, 20), ink, 3), Holds::Numbers, ""},
        {"font_exp_num", 18, style(white, Rgba(200, 235, 255), ink, 1), Holds::Numbers, ""},
        {"font_head_lv", 22, style(gold, goldDeep, ink, 2), Holds::Numbers, "级"},
        {"font_time_green", 28, style(green, greenDeep, ink, 2), Holds::Numbers, "∞"},
        {"font_portrait_star", 20, style(Rgba(255, 245, 150), gold, ink, 2), Holds::Numbers, ""},
        {"font_info_gold", 22, style(gold, goldDeep, ink, 2), Holds::Numbers, ""},
        {"font_info_green", 22, style(green, greenDeep, ink, 2), Holds::Numbers, ""},
        {"font_info_red", 22, style(red, redDeep, ink, 2), Holds::Numbers, ""},
        {"font_infoLabel", 24, style(cream, Rgba(240, 210, 150), ink, 2), Holds::Own, TextCollector::kStatLabels},
        {"font_lv_16", 16, style(white, cream, ink, 1), Holds::Numbers, ""},
        {"font_lv_18", 18, style(white, cream, ink, 1), Holds::Numbers, ""},
        {"font_power_cost", 22, style(red, redDeep, ink, 2), Holds::Numbers, ""},
        {"font_qq", 22, style(white, cream, ink, 1), Holds::Own,
         tableValue("setting.xml", "018", "data", "") + tableValue("setting.xml", "019", "data", "")},
        {"font_rank_num", 24, style(gold, goldDeep, ink, 2), Holds::Numbers, ""},
        {"font_rank_num_Big", 36, style(gold, goldDeep, ink, 3), Holds::Numbers, ""},
        {"font_rank_star_num", 20, style(Rgba(255, 245, 150), gold, ink, 2), Holds::Numbers, ""},
        {"coinFont", 24, style(gold, goldDeep, ink, 2), Holds::Numbers, ""},
    };
    // A set shared by all fonts, so a character that several of them lack is reported once.
    std::set<char32_t> missing;
    for (auto& f : fonts) {
        FontRecipe recipe;
        recipe.name = f.name;
        recipe.size = f.size;
        recipe.style = f.st;
        switch (f.holds) {
            case Holds::AllTexts: recipe.chars = chars_; break;
            case Holds::Numbers:
                // extra adds the odd sign that a number font needs, such as the level word in
                // font_head_lv. recipe.chars is a set, so a character that appears twice does no
                // harm.
                recipe.chars = TextCollector::of(numberSigns + f.extra);
                // Arial alone among the number fonts also gets the printable ASCII characters,
                // 0x20 to 0x7E.
                if (std::string(f.name) == "Arial")
                    for (char32_t c = 0x20; c < 0x7F; ++c) recipe.chars.insert(c);
                break;
            case Holds::Own:
                recipe.chars = TextCollector::of(f.extra);
                for (char32_t c = 0x20; c < 0x7F; ++c) recipe.chars.insert(c);
                break;
        }
        auto m = fw.write(recipe, dir);
        missing.insert(m.begin(), m.end());
    }
    // The code point is printed in hex, and the stream is set back to decimal at once, since the
    // setting would otherwise stick and change later numbers.
    for (char32_t c : missing)
        std::cerr << "assetgen: the CJK font has no glyph for U+" << std::hex << uint32_t(c) << std::dec << " ("
                  << TextPainter::encode(c) << "); left out of the fonts\n";
}

// Writes the battle's sounds, two small animation sheets and battleUI, which holds the pictures of
// the HUD, the story scenes, the pause window and the result dialogs.
void PackWriter::battle() {
    fs::path dir = pack("battle");
    // Each name serves twice, as the sound to synthesize and as the file's name.
    for (const char* snd : {"battlestart", "bgmusicboss", "bgmusicnormal", "bossdie", "buildgethit", "e002", "e004", "gethit",
                            "heroattack", "win"})
        SoundWriter::writeWav(dir / "sounds" / (std::string(snd) + ".wav"), SoundWriter::synth(snd));
    {
        SheetOptions o;
        o.anchorX = 40;
        o.anchorY = 50;
        SheetWriter s("blood", o);
        s.animation("splash", EffectArt::splash(6));
        s.write(dir);
        sheets_.insert("battle/blood");
    }
    {
        SheetWriter s("cd", SheetOptions{});
        // Trim::None leaves the clear edges on, so all 37 frames keep the same size and place over
        // what they cover.
        s.animation("cover", EffectArt::cooldown(37), Trim::None);
        s.write(dir);
        sheets_.insert("battle/cd");
    }
    SheetOptions o;
    o.allowTurned = true;
    SheetWriter s("battleUI", o);
    const Rgba red(176, 58, 40), blue(50, 100, 170), green(60, 140, 70), purple(120, 70, 150);
    // The arrow points right along the middle row, with its feathers at x 2 and its tip at 76.
    Canvas arrow(80, 20);
    arrow.line(2, 10, 66, 10, 3, Rgba(120, 80, 40));
    arrow.polygon({{76, 10}, {62, 4}, {62, 16}}, Rgba(210, 215, 225));
    arrow.polygon({{2, 5}, {12, 10}, {2, 15}}, Rgba(240, 240, 240));
    s.image("arrow", arrow);
    s.image("battleWin", ui_.plate(500, 200, Rgba(200, 140, 30), "胜利"));
    s.image("battleFail", ui_.plate(500, 200, Rgba(90, 80, 80), "失败"));
    // The banner slides to 480 - width / 2 inside the story's layer, which sits
    // 90 to the right: a clear 180 on the right puts the plate in the stage's middle.
    for (auto [key, base, cap] : {std::tuple{"battleStart2", Rgba(170, 40, 30), "战斗开始"},
                                  std::tuple{"battleStart1", Rgba(60, 40, 30), "击退敌军 守住城门"}}) {
        // A width of 780 puts the picture at 480 - 390 = 90, and the layer adds another 90. The
        // plate of 600 then runs from 180 to 780, with its middle at 480.
        Canvas banner(780, 90);
        banner.draw(ui_.plate(600, 90, base, cap), 0, 0);
        s.image(key, banner);
    }
    s.image("dialogBG", ui_.panel(136, 100, {60, 48, 15, 4}, Rgba(40, 30, 25, 235), Rgba(200, 150, 60)));
    // The story places the player's line at 50 + this picture's width, the
    // picture itself at 80: its right 40 pixels stay clear for the text.
    Canvas me(210, 200);
    // The portrait ends at 80 + 170 = 250 and the text begins at 50 + 210 = 260, so 10 pixels
    // remain between them.
    me.draw(portrait(170, 200, heroLook(1), false, Rgba(60, 90, 150)), 0, 0);
    s.image("me", me);
    const char* gens[] = {"xuchu", "xiahoudun", "zhangliao", "lvbu"};
    // The two name series count differently: the large story portraits run from h002 to h005, the
    // small ones from h101 to h104, both in the order of gens. All of them face left, towards the
    // player's portrait, which faces right.
    for (int g = 0; g < 4; ++g) {
        s.image("h00" + std::to_string(g + 2), portrait(135, 190, generalLook(gens[g]), true, Rgba(150, 50, 40)));
        s.image("h10" + std::to_string(g + 1), portrait(64, 64, generalLook(gens[g]), true, Rgba(150, 50, 40)));
    }
    // Pause window.
    s.image("ui1/pauseLabel", ui_.caption("暂停", 40, Rgba(255, 240, 170), kGold));
    for (auto [key, cap] : {std::pair{"ui1/resumeBtn", "继续游戏"}, std::pair{"ui1/restartBtn", "重新开始"}, std::pair{"ui1/back2Btn", "返回主城"},
                            std::pair{"ui1/backBtn", "返回主城"}, std::pair{"ui1/revivalBtn", "复活"}}) {
        // The loss dialog puts revive at -90 and home ("ui1/back2Btn") at 90 above
        // its frame's bottom border at 160; the pause window stacks the long ones 70 apart.
        const bool small = std::string(key) == "ui1/backBtn" || std::string(key) == "ui1/revivalBtn";
        // The widths come to 150 for ui1/revivalBtn, 160 for ui1/backBtn and 190 for the others.
        // The two narrow ones are green and the rest red.
        const int w = std::string(key) == "ui1/revivalBtn" ? 150 : small ? 160 : 190, h = 46;
        // Restart's cost (a heart at 420 and "-6" at 455, the button centred at 480) stays uncovered.
        const int captionLeft = std::string(key) == "ui1/restartBtn" ? 96 : 0;
        // The restart button begins at 480 - 95 = 385, so with 96 kept free its caption starts no
        // further left than 481, right of where the cost begins.
        s.image(std::string(key) + "1", ui_.button(w, h, cap, false, small ? green : red, captionLeft));
        s.image(std::string(key) + "2", ui_.button(w, h, cap, true, small ? green : red, captionLeft));
    }
    Canvas stamina(24, 24);
    ui_.drawSymbol(stamina, 12, 12, 10, Symbol::Heart);
    s.image("ui1/coin3Small", stamina);
    // HUD.
    s.image("maskLayer", ui_.vignette(280, 80, Rgba(0, 0, 0)));
    Canvas hpBg(179, 21);
    hpBg.roundRect(0, 0, 179, 21, 6, Rgba(30, 20, 15, 230));
    s.image("hpBg", hpBg);
    // The fill is 17 high for a trough of 21, which leaves a dark edge of 2 above and below when
    // centred. The boss's bar keeps the same edge with 21 in 25.
    s.image("hpGreen", ui_.bar(8, 17, Rgba(150, 255, 120), Rgba(30, 150, 40)));
    s.image("hpOrange", ui_.bar(8, 17, Rgba(255, 220, 120), Rgba(230, 120, 20)));
    s.image("headBgBattle", ui_.frame(104, 104, kGold, 4));
    s.image("headNameBg", ui_.plate(150, 32, Rgba(70, 45, 30)));
    s.image("headStar", ui_.symbol(30, 30, Symbol::Star));
    s.image("time", ui_.symbol(36, 36, Symbol::Clock));
    s.image("headMissionIcon", ui_.symbol(36, 36, Symbol::Flag));
    s.image("pauseBtn1", ui_.roundButton(60, Symbol::Pause, false, blue));
    s.image("pauseBtn2", ui_.roundButton(60, Symbol::Pause, true, blue));
    // Placed at (-160, -45) around the panel's middle; the HP text runs from 28 to about 52.
    Canvas bossBg(320, 104);
    // Placed that way, the panel reaches from -45 to 59, so the HP text that ends near 52 still
    // has the panel behind it.
    bossBg.roundRectGradient(0, 0, 320, 104, 14, Rgba(90, 30, 25, 220), Rgba(40, 10, 10, 220));
    bossBg.roundRectStroke(1, 1, 318, 102, 14, 2, kGold);
    s.image("bossBg", bossBg);
    Canvas hpBgBoss(234, 25);
    hpBgBoss.roundRect(0, 0, 234, 25, 6, Rgba(30, 20, 15, 230));
    s.image("hpBgBoss", hpBgBoss);
    s.image("hpRedBoss", ui_.bar(8, 21, Rgba(255, 120, 100), Rgba(170, 20, 20)));
    s.image("boosBgFrame", ui_.frame(72, 72, kGold, 4));
    s.image("soldierBg", ui_.roundButton(90, Symbol::None, false, Rgba(70, 95, 140)));
    s.image("icon/soldierIcon0", ui_.icon(64, 64, Symbol::Plus, Rgba(70, 60, 55)));
    Gear sg[] = {Gear::Spear, Gear::Bow, Gear::ShieldSword};
    for (int k = 1; k <= 3; ++k)
        s.image("icon/soldierIcon" + std::to_string(k), portrait(64, 64, soldierLook(sg[k - 1], true), false, Rgba(70, 100, 150)));
    Canvas mini(410, 40);
    mini.roundRectGradient(0, 0, 410, 40, 10, Rgba(40, 35, 30, 200), Rgba(20, 15, 10, 200));
    // The track runs from x 20 to 390 in the middle of the plate, which leaves 20 clear at each
    // end for the marks that overhang it.
    mini.fillRect(20, 18, 370, 4, Rgba(150, 130, 100, 200));
    s.image("miniMap", mini);
    for (auto [key, col, size] : {std::tuple{"miniSmallGreen", Rgba(80, 230, 80), 8}, std::tuple{"miniSmallRed", Rgba(240, 60, 50), 8},
                                  std::tuple{"miniBigGreen", Rgba(80, 230, 80), 14}, std::tuple{"miniBigRed", Rgba(240, 60, 50), 14}}) {
        Canvas d(size, size);
        d.circle(size / 2.0, size / 2.0, size / 2.0, Rgba(20, 20, 20));
        // The coloured disc is 1.5 smaller in radius than the dark one beneath: a mark of 8 has
        // radii of 4 and 2.5. The dark ring keeps the marks visible on the track.
        d.circle(size / 2.0, size / 2.0, size / 2.0 - 1.5, col);
        s.image(key, d);
    }
    for (auto [key, sym] : {std::pair{"leftBtn", Symbol::Left}, std::pair{"rightBtn", Symbol::Right}, std::pair{"upBtn", Symbol::Up},
                            std::pair{"downBtn", Symbol::Down}}) {
        // Up and down are only frames with a small sign in the lower right corner, so the middle
        // stays clear for a picture beneath; left and right are full round buttons.
        bool frameOnly = sym == Symbol::Up || sym == Symbol::Down;
        Canvas up = frameOnly ? ui_.frame(80, 80, Rgba(200, 170, 110), 5) : ui_.roundButton(80, sym, false, Rgba(70, 80, 100));
        if (frameOnly) ui_.drawSymbol(up, 66, 66, 10, sym);
        Canvas over = frameOnly ? ui_.frame(80, 80, kGold, 7) : ui_.roundButton(80, sym, true, Rgba(70, 80, 100));
        if (frameOnly) ui_.drawSymbol(over, 66, 66, 10, sym);
        s.image(std::string(key) + "_up", up);
        s.image(std::string(key) + "_over", over);
    }
    Canvas sbUp(96, 100);
    sbUp.ring(48, 50, 44, 6, Rgba(200, 170, 110));
    s.image("skillBtn_up", sbUp);
    Canvas sbOver(96, 100);
    // The glow goes down first, so that the thicker gold ring stays sharp on top of it. Both
    // pictures have their centre at (48, 50), which keeps the ring in place when they are swapped.
    sbOver.glow(48, 50, 48, kGold.withAlpha(200));
    sbOver.ring(48, 50, 44, 8, kGold);
    s.image("skillBtn_over", sbOver);
    s.image("skillIcon/skill0", ui_.icon(64, 64, Symbol::Plus, Rgba(70, 60, 55)));
    Symbol skillSym[] = {Symbol::Wind, Symbol::Water, Symbol::Bow, Symbol::Spear, Symbol::Ice};
    // The numbers here start at 4, so skill4 shows the sign that common() gives to skillIcon1, and
    // skill8 that of skillIcon5.
    for (int k = 4; k <= 8; ++k) s.image("skillIcon/skill" + std::to_string(k), ui_.icon(64, 64, skillSym[k - 4], Rgba(60, 80, 150)));
    Rgba ultCol[] = {Rgba(60, 110, 220), Rgba(60, 170, 90), Rgba(220, 170, 50)};
    // Three more with one sign in blue, green and gold, the same order of colours as wave1 to
    // wave3 in effect().
    for (int k = 9; k <= 11; ++k) s.image("skillIcon/skill" + std::to_string(k), ui_.icon(64, 64, Symbol::Lightning, ultCol[k - 9]));
    Canvas ready(40, 40);
    ready.glow(20, 20, 20, kGold);
    ready.star(20, 20, 12, 5, Rgba(255, 255, 220));
    s.image("skillBtnIcon", ready);
    // The count is drawn from 6 above the plate's middle down: "连击" stays in the top strip.
    Canvas combo = ui_.plate(160, 80, Rgba(120, 40, 20));
    Canvas comboCaption = ui_.caption("连击", 22, Rgba(255, 245, 210), Rgba(240, 200, 120));
    // The caption is centred in the top 32 rows and then moved down by 2: one 24 high starts at y
    // 6 and ends at 30, above the count that begins at 34. A caption too high for the strip starts
    // at 2 instead of above the plate.
    combo.draw(comboCaption, (160 - comboCaption.width()) / 2, std::max(2, (32 - comboCaption.height()) / 2 + 2));
    s.image("comboBg", combo);
    s.image("oprationType1", ui_.plate(300, 60, Rgba(40, 30, 25), "←→ 移动  ↑↓ 技能  OK 大招"));
    // Result dialog.
    s.image("ui1/expBarBg", ui_.bar(8, 12, Rgba(40, 30, 30), Rgba(70, 55, 50)));
    s.image("ui1/expBar", ui_.bar(8, 12, Rgba(140, 230, 255), Rgba(40, 130, 220)));
    s.image("ui1/expBg", ui_.frame(150, 24, Rgba(200, 160, 90), 3));
    s.image("ui1/headSmallTEMP", portrait(64, 64, heroLook(1), false, blue));
    s.image("ui1/coin1", ui_.symbol(36, 36, Symbol::Coin));
    s.image("ui1/coin2", ui_.symbol(36, 36, Symbol::Jade));
    s.image("ui1/coin1Small", ui_.symbol(24, 24, Symbol::Coin));
    s.image("ui1/coinBg", ui_.plate(160, 40, Rgba(60, 40, 30)));
    // The result dialog centres "首通" at (170, -150), right of the third star
    // at 100 and close under the frame's top: the seal is drawn low and left in
    // its picture, inside the frame.
    Canvas firstPass(80, 80);
    // With its centre at (170, -150), the seal covers x 144 to 194 and y -156 to -112, so the
    // blank part of the picture is what passes over the frame's edge.
    firstPass.draw(ui_.plate(50, 44, Rgba(210, 60, 30), "首通"), 14, 34);
    s.image("ui1/firstPass", firstPass);
    // Centred at (150, 40), between the experience bar and the frame's right side.
    s.image("ui1/upgrade", ui_.plate(74, 38, Rgba(60, 150, 60), "升级"));
    for (int k = 1; k <= 2; ++k) {
        Canvas c(70, 70);
        c.circle(35, 35, 33, Rgba(50, 30, 20));
        c.circle(35, 35, 30, k == 1 ? Rgba(230, 170, 50) : Rgba(100, 95, 90));
        s.image("ui1/starbg" + std::to_string(k), c);
    }
    // The first star has only a filled picture, while the second and third also have an empty one
    // ending in _2.
    s.image("ui1/star1_1", ui_.symbol(60, 60, Symbol::Star));
    s.image("ui1/star2_1", ui_.symbol(60, 60, Symbol::Star));
    s.image("ui1/star3_1", ui_.symbol(60, 60, Symbol::Star));
    s.image("ui1/star2_2", ui_.symbol(60, 60, Symbol::StarEmpty));
    s.image("ui1/star3_2", ui_.symbol(60, 60, Symbol::StarEmpty));
    // Centred at 20 in the loss dialog, whose frame is 416 wide: inside its border.
    s.image("ui1/txtBg", ui_.plate(336, 50, Rgba(50, 35, 25)));
    // Centred at -180 in the loss dialog, 28 from its frame's outer edge: the
    // icon keeps to the right of its picture, inside the frame's border.
    for (auto [key, sym, col] : {std::tuple{"ui1/soldierIcon", Symbol::Shield, blue},
                                 std::tuple{"ui1/weaponIcon", Symbol::Spear, red},
                                 std::tuple{"ui1/skillIcon", Symbol::Lightning, purple}}) {
        Canvas tipIcon(48, 48);
        // The icon ends at 14 + 34 = 48, flush with the right edge, and has 7 clear above and
        // below.
        tipIcon.draw(ui_.icon(34, 34, sym, col), 14, 7);
        s.image(key, tipIcon);
    }
    s.write(dir);
    sheets_.insert("battle/battleUI");
}

void PackWriter::map() {
    // The folder names map1 to map4 are what the src attribute in tollgate.xml has to name;
    // checkTables looks for MapView.png inside them.
    for (int m = 1; m <= 4; ++m) {
        fs::path dir = pack("map") / ("map" + std::to_string(m));
        fs::create_directories(dir);
        // The sky is opaque and can be a JPEG. The distant view is clear above its skyline, so it
        // needs a format with transparency, as the sky has to show through.
        MapArt::sky(m).saveJpg((dir / "SkyView.jpg").string());
        MapArt::distant(m).savePng((dir / "DistantView.png").string());
        MapArt::ground(m).savePng((dir / "MapView.png").string());
    }
}

// Holds everything that stands on the battlefield except the heroes' weapons: soldiers, heroes and
// generals through unitSheet, and the buildings through a loop of their own, as they have wear
// states instead of poses.
void PackWriter::soldier() {
    fs::path dir = pack("soldier");
    // The plan shared by soldiers and generals; only the attack differs between them in its length
    // and hits.
    auto soldierAnims = [](int attackFrames, std::vector<int> hits) {
        return std::vector<AnimPlan>{{"idle", Act::Idle, 6, {}},     {"move", Act::Move, 8, {}},
                                     {"attack", Act::Attack, attackFrames, hits},
                                     {"beat", Act::Beat, 3, {}},     {"die", Act::Die, 6, {}},
                                     {"died", Act::Died, 2, {}},     {"standup", Act::Standup, 5, {}}};
    };
    // The ending 2 does not mark one side: qiangbing2 is the player's spearman, but gongbing2 and
    // dunbing2 are the enemy's. The flag in each row decides the colours, so go by it and not by
    // the name.
    struct S { const char* sheet; Gear gear; bool player; int frames; std::vector<int> hits; };
    for (const S& s : {S{"qiangbing2", Gear::Spear, true, 6, {1}}, S{"qiangbing", Gear::Spear, false, 6, {1}},
                       S{"gongbing", Gear::Bow, true, 16, {12}}, S{"gongbing2", Gear::Bow, false, 16, {12}},
                       S{"dunbing", Gear::ShieldSword, true, 16, {12}}, S{"dunbing2", Gear::ShieldSword, false, 16, {12}}})
        unitSheet(dir, s.sheet, soldierLook(s.gear, s.player), soldierAnims(s.frames, s.hits), nullptr, 25);
    for (int h = 1; h <= 3; ++h) {
        // The plan has to match the one in weapons() in names, frame counts and hits. A change
        // made in one place only would let the spear slip out of the hero's hands.
        std::vector<AnimPlan> a = {{"idle", Act::Idle, 6, {}},          {"move", Act::Move, 8, {}},
                                   {"attack", Act::Attack, 31, {7, 20, 30}}, {"beat", Act::Beat, 3, {}},
                                   {"die", Act::Die, 6, {}},            {"died", Act::Died, 2, {}},
                                   {"prepare", Act::Prepare, 4, {}},    {"skill", Act::Skill, 8, {}}};
        unitSheet(dir, "hero" + std::to_string(h), heroLook(h), a, nullptr, 25);
    }
    struct G { const char* sheet; int frames; std::vector<int> hits; };
    // The hits are frame numbers of the attack and lie below its frame count, as with 43 in the 46
    // frames of lvbu. Changing a count means going over its hits as well.
    for (const G& g : {G{"xuchu", 10, {1, 7}}, G{"xiahoudun", 11, {2, 4, 8}}, G{"zhangliao", 12, {3, 9}}, G{"lvbu", 46, {6, 15, 35, 43}}}) {
        auto a = soldierAnims(g.frames, g.hits);
        // Generals have the two animations of the heroes' special moves on top of the soldiers'
        // plan, and unlike the heroes they keep standup.
        a.push_back({"prepare", Act::Prepare, 4, {}});
        a.push_back({"skill", Act::Skill, 8, {}});
        unitSheet(dir, g.sheet, generalLook(g.sheet), a, nullptr, 25);
    }
    struct B { const char* sheet; Building kind; Rgba team; bool faceLeft; };
    for (const B& b : {B{"castle1", Building::Castle, kBlue, false}, B{"castle2", Building::Castle, kRed, true},
                       B{"barricade", Building::Barricade, kRed, false}, B{"tower1", Building::ArrowTower, kRed, false},
                       B{"tower2", Building::FireTower, kRed, false}}) {
        std::vector<std::pair<std::string, Frames>> anims;
        // Draws one wear state, either of the body or of the part in front, which is kept separate
        // so that units can be shown between the two.
        auto frames = [&](bool front, Wear w, int n) {
            Frames f;
            for (int i = 0; i < n; ++i)
                f.push_back(front ? BuildingArt::front(b.kind, w, b.team, b.faceLeft, i) : BuildingArt::body(b.kind, w, b.team, b.faceLeft, i));
            return f;
        };
        // Idle must stay first in the list, since the crop below is measured on anims[0].
        anims.emplace_back("idle", frames(false, Wear::Intact, 4));
        anims.emplace_back("damaged", frames(false, Wear::Damaged, 4));
        anims.emplace_back("crumble", frames(false, Wear::Crumbled, 4));
        anims.emplace_back("frontIdle", frames(true, Wear::Intact, 1));
        anims.emplace_back("frontDamaged", frames(true, Wear::Damaged, 4));
        anims.emplace_back("frontCrumble", frames(true, Wear::Crumbled, 1));
        int ax = BuildingArt::kW / 2, ay = BuildingArt::kBaseY;
        if (b.kind == Building::FireTower) {
            // The fire blast plays in its own sprite whose origin is 100 px above the base.
            Frames loop, fire;
            for (int i = 0; i < 6; ++i) loop.push_back(BuildingArt::fireBlast(i, 6, false));
            for (int i = 0; i < 10; ++i) fire.push_back(BuildingArt::fireBlast(i, 10, true));
            // The blast has its own origin, at its left edge and 60 down. place moves that point
            // onto the building's anchor and gives the frames the building's canvas size, so they
            // can share one sheet, one anchor and one crop.
            anims.emplace_back("loop", place(loop, 0, 60, BuildingArt::kW, BuildingArt::kH, ax, ay));
            anims.emplace_back("fire", place(fire, 0, 60, BuildingArt::kW, BuildingArt::kH, ax, ay));
        }
        int top = BuildingArt::kH;
        // As with the units, only the idle frames set the top, and every other animation is cut at
        // that height, the blast included.
        for (auto& c : anims[0].second) top = std::min(top, c.opaqueBounds().y);
        top = std::max(0, top - 2);
        SheetOptions o;
        o.anchorX = ax;
        // The crop takes rows off above the base, so the anchor moves up by the same number.
        o.anchorY = ay - top;
        SheetWriter s(b.sheet, o);
        for (auto& [name, fr] : anims) {
            Frames cropped;
            for (auto& c : fr) cropped.push_back(c.crop({0, top, c.width(), c.height() - top}));
            s.animation(name, cropped, name == "idle" ? Trim::Sides : Trim::All);
        }
        s.write(dir);
        sheets_.insert(std::string("soldier/") + b.sheet);
    }
}

// Writes one sheet for each battle effect. The effects come from EffectArt, each drawn around an
// anchor of its own, and the numbers here have to agree with those drawings.
void PackWriter::effect() {
    fs::path dir = pack("effect");
    struct A { std::string name; Frames frames; Trim trim = Trim::All; };
    // Wraps the steps that the effect sheets share, from the options to the entry in sheets_. All
    // the calls below leave the rate at 25 and the trim at Trim::All.
    auto sheet = [&](const std::string& name, int ax, int ay, std::vector<A> anims, double rate = 25) {
        SheetOptions o;
        o.anchorX = ax;
        o.anchorY = ay;
        o.frameRate = rate;
        SheetWriter s(name, o);
        for (auto& a : anims) s.animation(a.name, a.frames, a.trim);
        s.write(dir);
        sheets_.insert("effect/" + name);
    };
    sheet("thunder", 100, 372, {{"loop", EffectArt::thunder(31)}});
    sheet("vertigo", 45, 22, {{"stars", EffectArt::vertigo(8)}});
    sheet("chant", 110, 200, {{"glow", EffectArt::chant(10, Rgba(255, 140, 40))}});
    sheet("fireball", 60, 170, {{"burn", EffectArt::flame(25, 120, 180, 1)}});
    // A sheet has a single anchor, but the three drawings have different ones, so they are first
    // placed on a common canvas of 360 by 160.
    sheet("poison", 40, 80,
          {{"spray", place(EffectArt::poisonSpray(8), 10, 80, 360, 160, 40, 80)},
           {"loop", place(EffectArt::poisonCloud(6), 10, 80, 360, 160, 40, 80)},
           {"poison", place(EffectArt::poisonMark(6), 20, 25, 360, 160, 40, 80)}});
    sheet("cyclone", 90, 268, {{"spin", EffectArt::cyclone(8, Rgba(200, 235, 220))}});
    sheet("whirlwind", 90, 268, {{"spin", EffectArt::cyclone(8, Rgba(240, 160, 140))}});
    sheet("waterDragon", 130, 300, {{"heal", EffectArt::waterDragon(20)}});
    sheet("penetrateArrow", 120, 70,
          {{"ready", place(EffectArt::arrowReady(10), 70, 70, 240, 140, 120, 70)},
           {"loop", place(EffectArt::arrowLoop(4), 70, 70, 240, 140, 120, 70)},
           {"arrow", place(EffectArt::arrowFly(4), 110, 24, 240, 140, 120, 70)}});
    sheet("spears", 160, 205, {{"loop", EffectArt::spears(12)}});
    // The shifts differ from one animation to the next: the wave, anchored at (180, 50), moves by
    // (0, 190), while iceUp, anchored at (120, 232), moves by (60, 8). Afterwards all five stand
    // on (180, 240).
    sheet("ice", 180, 240,
          {{"iceWave", place(EffectArt::iceWave(8, true), 180, 50, 360, 260, 180, 240)},
           {"loop", place(EffectArt::iceWave(4, false), 180, 50, 360, 260, 180, 240)},
           {"iceUp", place(EffectArt::iceUp(6), 120, 232, 360, 260, 180, 240)},
           {"freeze", place(EffectArt::iceBlock(2), 120, 232, 360, 260, 180, 240)},
           {"iceOut", place(EffectArt::iceOut(6), 150, 220, 360, 260, 180, 240)}});
    // The idle animation is blank, so the sprite can stay in place and shows something only while
    // attack plays.
    sheet("knifeLight", 60, 150, {{"idle", EffectArt::blank()}, {"attack", EffectArt::slash(6)}});
    {
        // The ultimate: anchor at the top left like the overlay pictures it carries.
        SheetOptions o;
        SheetWriter s("ultimateSkill", o);
        s.image("effectBg", Canvas(64, 64, Rgba(20, 10, 40, 200)));
        s.image("effectBg1", EffectArt::speedLines(256, 64, 1));
        s.image("effectBg2", EffectArt::speedLines(256, 64, 2));
        s.animation("store", EffectArt::store(10));
        s.animation("empty", EffectArt::blank());
        Rgba waves[] = {Rgba(90, 150, 255), Rgba(90, 220, 120), Rgba(255, 200, 70)};
        // Each colour has two animations: six frames of the wave building up and four that can
        // repeat after it.
        for (int k = 1; k <= 3; ++k) {
            s.animation("wave" + std::to_string(k), EffectArt::wave(6, waves[k - 1], true));
            s.animation("loop" + std::to_string(k), EffectArt::wave(4, waves[k - 1], false));
        }
        s.write(dir);
        sheets_.insert("effect/ultimateSkill");
    }
}

// Every hero has a pack with all five spears, fifteen sheets in all. They cannot share them as the
// home screen does, because in battle the heroes differ in height and so do the places of their
// hands.
void PackWriter::weapons() {
    for (int h = 1; h <= 3; ++h) {
        fs::path dir = pack("weapon" + std::to_string(h));
        // Keep this equal to the heroes' plan in soldier(): the body and the weapon are separate
        // sprites, and only equal names and frame counts keep them together.
        std::vector<AnimPlan> a = {{"idle", Act::Idle, 6, {}},          {"move", Act::Move, 8, {}},
                                   {"attack", Act::Attack, 31, {7, 20, 30}}, {"beat", Act::Beat, 3, {}},
                                   {"die", Act::Die, 6, {}},            {"died", Act::Died, 2, {}},
                                   {"prepare", Act::Prepare, 4, {}},    {"skill", Act::Skill, 8, {}}};
        for (int w = 1; w <= 5; ++w) {
            WeaponLook wl = weaponLook(w);
            // Passing a WeaponLook makes unitSheet draw the spear alone and measure the crop over
            // all frames, so that no raised tip is lost. The pointer is used only during the call.
            unitSheet(dir, "weapon" + std::to_string(w), heroLook(h), a, &wl, 25);
        }
    }
}

// Looks for names in the tables that the written packs do not satisfy and returns one sentence for
// each. It reads sheets_, so on an object that has written nothing every sheet named in the tables
// would be reported.
std::vector<std::string> PackWriter::checkTables() const {
    std::vector<std::string> warnings;
    auto rows = [&](const std::string& table, auto f) {
        pugi::xml_document doc;
        // A table that cannot be read is passed over without a warning here; common() reports one
        // that does not exist.
        if (!doc.load_file((src_ / "assets/common/cfg" / table).c_str())) return;
        bool first = true;
        for (auto row : doc.document_element().children()) {
            // The first row may be a heading whose id is the word "ID"; it is skipped only in that
            // place, and a table without it loses no row.
            if (first && std::string(row.attribute("id").value()) == "ID") { first = false; continue; }
            first = false;
            f(row);
        }
    };
    // The key has to match from the first character of a sheet's entry: "soldier/tower" is met by
    // "soldier/tower1", but "effect/poison1" is not met by "effect/poison".
    auto need = [&](const std::string& table, const std::string& key) {
        // A battle takes every file whose name begins with the path, so a prefix of a sheet is enough.
        for (auto& s : sheets_)
            if (s.rfind(key, 0) == 0) return;
        warnings.push_back("table " + table + " names " + key + ", which no pack holds");
    };
    for (const char* t : {"soldier.xml", "hero.xml", "building.xml"})
        rows(t, [&](pugi::xml_node r) {
            // pugixml gives an empty string for an attribute that is not there, so this one test
            // skips both absent and empty names.
            if (*r.attribute("src").value()) need(t, std::string("soldier/") + r.attribute("src").value());
        });
    // A skill can name several sheets, separated by commas, and each is checked by itself. poison1
    // is left out of the check, as no sheet of that name is written.
    rows("skill.xml", [&](pugi::xml_node r) {
        for (auto& n : split(r.attribute("src").value(), ','))
            if (n != "poison1") need("skill.xml", "effect/" + n);
    });
    rows("tollgate.xml", [&](pugi::xml_node r) {
        std::string m = r.attribute("src").value();
        // Maps are loose files and not in sheets_, so the disk is asked instead. MapView.png
        // stands for the whole folder; the other two layers are not looked for.
        if (!m.empty() && !fs::exists(out_ / "map" / m / "MapView.png")) warnings.push_back("table tollgate.xml names map " + m + ", which the map pack lacks");
    });
    return warnings;
}
