/*
 * Builds the gate map from the save's current gate and runs its scrolling, road animation and
 * battle dialog. The constructor turns the stored gate into a chapter and a place in it; onAdded
 * then lays out the pictures, roads, towers, arrows and hidden dialog, and after them the key
 * groups, which take in buttons made earlier. Entering an open tower fills the dialog and passes
 * the keys from the tower group to the dialog's group; Back reverses that. While daibing() holds,
 * some buttons stay out of the groups and the top bar cannot be reached. mapId, the chapter shown,
 * is shared by the arrows, the towers' focus handlers and scrollTo.
 */
#include "game/scene/mapScene/MapSceneTV.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/component/ButtonChangeScale.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/Prompt.h"
#include "game/scene/mapScene/StartBattlePanel.h"
#include "game/scene/mapScene/TowerBtnTV.h"

namespace {

// Index of the last gate, counted from 0. Roads lie between gates, so it is also the number of
// roads.
constexpr int kLastGate = 19;
// Width of a chapter in bgContent's own units. Scaled by 4/3 it becomes 1280, the step by which
// the map scrolls.
constexpr double kChapterWidth = 960;
const char* const kDaibingText = "前方告急，将军请点击第二个关卡进入战役。";

}  // namespace

// Positions are relative to the chapter's left edge. buildTowers adds 960 per chapter, so {190,
// 146} in chapter 1 lands at x 1150.
const std::array<std::array<MapSceneTV::Point, 5>, 4> MapSceneTV::towerPos = {{
    {{{150, 310}, {289, 188}, {433, 308}, {645, 367}, {759, 192}}},
    {{{142, 308}, {190, 146}, {382, 197}, {543, 275}, {760, 253}}},
    {{{145, 154}, {370, 184}, {417, 403}, {698, 380}, {697, 151}}},
    {{{150, 310}, {289, 188}, {433, 308}, {645, 367}, {759, 192}}},
}};

// Road r runs from tower r towards tower r + 1, measured from the left edge of tower r's chapter.
// A chapter's fifth road therefore passes 960: road 4 ends at {1047, 305}, short of the next
// chapter's first tower at 960 + 142 = 1102.
const std::array<std::vector<MapSceneTV::Point>, 15> MapSceneTV::roadPos = {{
    {{147, 260}, {153, 239}, {163, 220}, {178, 204}, {197, 192}, {218, 184}, {239, 180}, {261, 178}},
    {{346, 190}, {365, 197}, {382, 207}, {398, 219}, {411, 233}, {423, 250}, {432, 268}},
    {{415, 355}, {407, 372}, {404, 391}, {411, 409}, {425, 423}, {442, 433}, {461, 438}, {481, 439},
     {501, 439}, {520, 437}, {540, 433}, {559, 428}, {578, 422}, {596, 416}, {614, 408}, {631, 400}},
    {{692, 337}, {703, 321}, {713, 304}, {722, 287}, {730, 268}, {735, 249}, {739, 230}},
    {{783, 168}, {799, 154}, {817, 142}, {837, 135}, {859, 136}, {879, 147}, {894, 163}, {906, 182}, {916, 202},
     {926, 221}, {937, 239}, {951, 256}, {966, 272}, {984, 285}, {1004, 295}, {1025, 301}, {1047, 305}},
    {{146, 263}, {149, 242}, {154, 221}, {162, 202}, {173, 183}, {186, 167}},
    {{240, 151}, {264, 151}, {289, 155}, {312, 163}, {334, 174}, {355, 187}, {375, 203}},
    {{411, 230}, {430, 245}, {449, 256}, {470, 266}, {491, 274}, {513, 281}, {534, 287}},
    {{586, 257}, {606, 242}, {629, 230}, {653, 223}, {680, 223}, {704, 231}, {726, 245}},
    {{807, 234}, {834, 217}, {863, 202}, {892, 190}, {922, 180}, {952, 172}, {983, 165}, {1014, 160}, {1045, 156},
     {1076, 153}, {1107, 151}},
    {{203, 155}, {230, 155}, {258, 157}, {284, 161}, {311, 167}, {337, 177}, {361, 189}},
    {{402, 234}, {411, 257}, {418, 280}, {423, 304}, {427, 327}, {429, 351}, {431, 374}},
    {{473, 420}, {505, 423}, {537, 424}, {569, 423}, {601, 420}, {633, 415}, {665, 407}, {695, 397}},
    {{730, 342}, {739, 316}, {742, 288}, {738, 259}, {728, 232}, {713, 208}, {695, 186}},
    {{739, 167}, {760, 168}, {782, 171}, {803, 176}, {824, 182}, {845, 188}, {865, 197}, {885, 206}, {904, 216},
     {923, 226}, {941, 238}, {959, 250}, {976, 263}, {993, 277}, {1009, 291}, {1025, 305}},
}};

// Takes roads 0 to 18; road 16 gives roadPos[1]. The repeat fits because the fourth chapter's
// towers stand where the first chapter's do.
const std::vector<MapSceneTV::Point>& MapSceneTV::roadPoints(int road) { return roadPos[road < 15 ? road : road - 15]; }

MapSceneTV::MapSceneTV(GameContext& ctx) : MenuShell(ctx) {
    if (!ctx_.saveData || !ctx_._tsc) throw std::logic_error("MapSceneTV: the context has no save or tutorial");
    const int stored = ctx_.saveData->get_curMap();
    // Array indexes are built on curMap, so it is forced into 0 to 19 first. A stored -1 becomes
    // gate 0 without a warning, while 25 becomes 19 with one.
    curMap = std::clamp(stored, 0, kLastGate);
    if (curMap != stored && stored != -1)
        engine::logWarn("map: stored current gate " + std::to_string(stored) + " is outside 0.." +
                        std::to_string(kLastGate) + ": gate " + std::to_string(curMap + 1) + " is shown");
    // Gate 7 gives chapter 1 and place 2, both counted from 0.
    mapId = curMap / 5;
    stageId = curMap % 5;
    kbg1 = group();
    kbg2 = group();
    kbg3 = group();
}

MapSceneTV::~MapSceneTV() = default;

// Asks the controller on each call, so handlers connected earlier still follow the step that is
// current when they run.
bool MapSceneTV::daibing() const { return ctx_._tsc->getCurrentStepDesc() == "DAIBING"; }

void MapSceneTV::onAdded() {
    engine::Entity& screen = *owner();
    const SheetSprite& menu = *ctx_.packAsset;

    // Chapter pictures, road dots and towers all hang below this entity, so moving its x scrolls
    // them together.
    bgContent = &screen.addChild("bgContent");
    auto& content = bgContent->add<engine::Sprite>();
    content.setScale(4.0 / 3);
    content.setXY(-1280.0 * mapId, 0);
    for (int c = 0; c < 4; ++c) MenuShell::picture(*bgContent, menu, "map1", kChapterWidth * c, 0, false);

    buildBackdrop(false);
    addCoinPanel();

    for (int i = 0; i < 4; ++i) MenuShell::picture(screen, menu, "map/dotBg", 578 + 35 * i, 610);
    stageDot = &MenuShell::picture(screen, menu, "map/dot", 580 + 35 * mapId, 614);

    // With gate 7 current this lays roads 0 to 6; with gate 0 it lays none and roadAnimArray stays
    // empty.
    for (int r = 0; r < curMap && r < kLastGate; ++r) {
        std::vector<TextureImage*>& dots = roadPointArray.emplace_back();
        const double dx = kChapterWidth * (r / 5);
        for (const Point& p : roadPoints(r)) {
            TextureImage& d = MenuShell::picture(*bgContent, menu, "map/roadDot", p.x + dx, p.y);
            d.setScale(0.75);
            dots.push_back(&d);
        }
        // The road into the current gate starts hidden for onUpdate to reveal. The copy holds the
        // same pointers, so both lists name the same pictures.
        if (r == curMap - 1) {
            for (TextureImage* d : dots) d->visible = false;
            roadAnimArray = dots;
        }
    }

    buildTowers();

    auto arrow = [&](const std::string& key, double x) -> KeyboardButton& {
        engine::Entity& e = screen.addChild(key);
        auto& b = e.add<KeyboardButton>(menu.getImage(key), "", menu.getImage(key));
        e.add<ButtonChangeScale>(1);
        b.setXY(x, 370);
        return b;
    };
    prevMapBtn = &arrow("map/prevMap", 100);
    nextMapBtn = &arrow("map/nextMap", 1180);
    prevMapBtn->setVisible(mapId > 0);
    nextMapBtn->setVisible(mapId < 3);
    prevMapBtn->get_keyEnter().connect(scope(), [this] {
        if (mapId > 0) scrollTo(mapId - 1);
    });
    nextMapBtn->get_keyEnter().connect(scope(), [this] {
        if (mapId < 3) scrollTo(mapId + 1);
    });

    engine::Entity& panel = screen.addChild("startBattlePanel");
    // The panel's buttons are used just below, so its onAdded, which creates them, has to have run
    // by the time add returns.
    startBattlePanel = &panel.add<StartBattlePanel>(ctx_);
    startBattlePanel->visible = false;
    startBattlePanel->backBtn->get_keyEnter().connect(scope(), [this] { hideStartBattlePanel(); });
    startBattlePanel->startBtn->get_keyEnter().connect(scope(), [this] { startBattlePanel->startBattle(); });

    buildGroups();

    if (daibing()) {
        TutorialStepsController& tsc = *ctx_._tsc;
        tsc.showMask(&screen, 300, 100, 150, 250);
        tsc.showText(&screen, kDaibingText, 400, 200);
        tsc.showArrow(&screen, 520, 300, 180);
    }
}

void MapSceneTV::buildTowers() {
    const bool tut = daibing();
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 5; ++i) {
            const int g = 5 * c + i;
            const Point p = towerPos[c][i];
            engine::Entity& e = bgContent->addChild("tower" + std::to_string(g + 1));
            auto& tower = e.add<TowerBtnTV>(ctx_, *ctx_.saveData, g, i < 4, curMap);
            tower.setScale(0.75);
            tower.setXY(p.x + kChapterWidth * c, p.y);
            btnsArray[c][i] = &tower;
            KeyboardButton& btn = *tower.btn;
            // These coordinates put the towers in one row whose x grows with the gate, whatever
            // their place on screen: gate 7 gets 70, and a chapter's last tower stays below the
            // next chapter's first, as 40 does below 50. buildGroups relies on this to find the
            // highest gate.
            btn.setButtonXY(50 * c + 10 * i, 200);
            // In the tutorial a chapter's first tower takes no part.
            if (tut && i == 0) continue;
            // Locked towers stay out of the group, so the key walk passes them by; they still get
            // an enter handler, which shows a tip.
            if (!tower.locked) kbg2->add(btn);
            // Focus moving across a chapter border pulls the map along. Within the shown chapter
            // nothing moves.
            btn.get_keyIn().connect(scope(), [this, c] {
                if (c != mapId) scrollTo(c);
            });
            if (tower.locked) {
                btn.get_keyEnter().connect(scope(), [this] {
                    Prompt::popup(ctx_.getPublicTipById("009"), ctx_.chinese1, true);
                });
            } else {
                btn.get_keyEnter().connect(scope(), [this, g] { showStartBattlePanel(g); });
            }
        }
    }
}

void MapSceneTV::buildGroups() {
    // Replaces the group made in the constructor, so the changeGroup handler below must be
    // connected after this line.
    kbg1 = topGroup();

    KeyboardButton* focus = btnsArray[mapId][stageId]->btn;
    if (daibing() && stageId == 0) {
        // The current gate is left out of the group: the highest open tower in it takes the focus.
        KeyboardButton* best = nullptr;
        // With gate 5 current, gates 1 to 4 are in the group and gate 4 wins with buttonX 40.
        for (KeyboardButton* b : kbg2->horizontalOrder())
            if (!best || b->buttonX > best->buttonX) best = b;
        if (best) {
            focus = best;
        } else {
            // No tower at all would leave the map without a way on.
            kbg2->add(*focus);
        }
    }
    kbg2->setFocus(*focus);
    kbg2->active();

    // During the tutorial step Back is left out, so the keys can reach nothing but Start in the
    // dialog.
    if (!daibing()) kbg3->add(*startBattlePanel->backBtn);
    kbg3->add(*startBattlePanel->startBtn);
    kbg3->setFocus(*startBattlePanel->startBtn);
    kbg3->setPrecedenceButton(*startBattlePanel->startBtn);
    ctx_.keyboardControl(kbg2);

    // Up leads to the top bar and Down leads back, each handing the keys over; the tutorial step
    // blocks both.
    kbg2->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (d == PrecedenceDirection::Up && !daibing()) handOver(kbg2, kbg1);
    });
    kbg1->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (d == PrecedenceDirection::Down && !daibing()) handOver(kbg1, kbg2);
    });
}

// mapId changes at once while the picture takes 0.7 seconds to follow, so a second call during the
// slide already compares with the new chapter. Chapter 2 sends the map to x -2560 and the dot to
// 650.
void MapSceneTV::scrollTo(int c) {
    mapId = std::clamp(c, 0, 3);
    bgContent->sprite()->x.animateTo(-1280.0 * mapId, 0.7, engine::ease::cubeInOut);
    stageDot->x.animateTo(580 + 35.0 * mapId, 0.7, engine::ease::cubeInOut);
    prevMapBtn->setVisible(mapId > 0);
    nextMapBtn->setVisible(mapId < 3);
}

void MapSceneTV::onUpdate(double dt) {
    MenuShell::onUpdate(dt);
    const auto n = static_cast<double>(roadAnimArray.size());
    if (n == 0) return;
    // The counter stops at the last dot's index. A road of eight dots shows the first on the first
    // update and the eighth after 7 / 3.5 = 2 seconds.
    if (roadPointShowCounter < n - 1) roadPointShowCounter = std::min(roadPointShowCounter + 3.5 * dt, n - 1);
    const auto last = static_cast<std::size_t>(std::floor(roadPointShowCounter));
    for (std::size_t i = 0; i <= last && i < roadAnimArray.size(); ++i) roadAnimArray[i]->visible = true;
}

void MapSceneTV::showStartBattlePanel(int g) {
    const std::vector<int>& gates = ctx_.saveData->get_gateList();
    // The save's gate list decides here, not the tower's locked flag: an entry of -1, or none at
    // all, leaves the map as it is.
    if (g < 0 || static_cast<std::size_t>(g) >= gates.size() || gates[g] == -1) return;
    startBattlePanel->updateBattle(g);
    startBattlePanel->visible = true;
    handOver(kbg2, kbg3);
    if (daibing()) {
        TutorialStepsController& tsc = *ctx_._tsc;
        // The hints for the tower are taken down before those for the dialog go up, or both masks
        // would be on screen.
        tsc.removeAll();
        tsc.showMask(owner(), 470, 330, 200, 100);
        tsc.showText(owner(), kDaibingText, 200, 100);
    }
}

// Hides the panel without destroying it; the next showStartBattlePanel fills the same one again.
void MapSceneTV::hideStartBattlePanel() {
    startBattlePanel->visible = false;
    handOver(kbg3, kbg2);
}
