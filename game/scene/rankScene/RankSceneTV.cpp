/*
 * Shows the world ranking in pages, with the player's own row filled from the save until a reply
 * replaces it. onAdded builds the screen, starts the time-out and sends the request; onReply
 * stores the rows, lets dataparse make the page buttons and then draws the first page. Focus on a
 * page button or a press on an arrow goes through showPage, which swaps the rows. pageNum and
 * isTimeout settle the race between reply and time-out: -1 means no usable reply yet, and a set
 * isTimeout shuts out later ones.
 */
#include "game/scene/rankScene/RankSceneTV.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/HttpSystem.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/display/FitText.h"
#include "game/display/ScaleImage.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/Prompt.h"
#include "game/scene/rankScene/RankingItemTV.h"
#include "game/scene/rankScene/RankingReply.h"
#include "game/util/Utils.h"

namespace {

engine::TextSprite& text(engine::Entity& parent, const char* name, const std::shared_ptr<engine::BitmapFont>& font,
                         double x, double y) {
    auto& t = parent.addChild(name).add<engine::TextSprite>(font);
    t.setXY(x, y);
    return t;
}

enum class Align { Left, Centre, Right };

// Alignment is done through the anchor, which depends on the new text's width, so each change of
// text has to pass its alignment again. Right puts the text's right edge at the x given to setXY.
void setText(engine::TextSprite& t, const std::string& s, Align align) {
    t.setText(s);
    if (align == Align::Centre) t.centerAnchor();
    if (align == Align::Right) t.anchorX.set(t.naturalWidth());
}

}  // namespace

// The top group is made with the top bar, in onAdded.
RankSceneTV::RankSceneTV(GameContext& ctx) : MenuShell(ctx) { kbg2 = group(); }

RankSceneTV::~RankSceneTV() = default;

void RankSceneTV::onAdded() {
    engine::Entity& screen = *owner();
    const SheetSprite& menu = *ctx_.packAsset;

    // Never shown: it keeps the page group walkable before (and without) rows.
    engine::Entity& placeholder = screen.addChild("uselessBtn");
    uselessBtn = &placeholder.add<KeyboardButton>(menu.getImage("unSelectBtn1bak"));
    uselessBtn->setXY(100, 200);
    uselessBtn->setVisible(false);
    kbg2->add(*uselessBtn);
    kbg2->setFocus(*uselessBtn);

    buildBackdrop();
    CoinPanel& bar = addCoinPanel();

    engine::Timers& timers = Main::runningApp().timers();
    // The timer repeats, but onTimeout cancels it on the first tick, which makes it fire once.
    timer = timers.every(scope(), kTimeoutMs, [this] { onTimeout(); });
    // The screen owns the request: a reply after it was left is dropped.
    HttpSystem::get_singleton().getTopWorld(scope(), [this](const std::string& reply) { onReply(reply); });

    auto& panel = screen.addChild("dialogBG").add<ScaleImage>(menu.getTexture("dialogBG"), engine::Rect{59, 46, 15, 6});
    panel.setSize(600, 464);
    panel.setXY(336, 150);

    // Holds the highlighted arrows, shown while the page group has the keys. They are added before
    // the plain arrows at the same places, so they lie beneath them.
    blowContainer = &screen.addChild("blowContainer");
    blowContainer->add<engine::Sprite>().visible = false;
    prevGloiw = &picture(*blowContainer, menu, "rank/prevBtn2", 380, 407);
    nextGloiw = &picture(*blowContainer, menu, "rank/nextBtn2", 894, 407);

    nextBtn = &pictureButton(screen, menu, "nextBtn", "rank/nextBtn", 894, 407);
    prevBtn = &pictureButton(screen, menu, "prevBtn", "rank/prevBtn", 380, 407);
    // In no group: only a pointer press reaches them.
    prevBtn->get_keyEnter().connect(scope(), [this] {
        if (curPage > 0) showPage(curPage - 1);
    });
    nextBtn->get_keyEnter().connect(scope(), [this] {
        if (curPage < pageNum - 1) showPage(curPage + 1);
    });

    picture(screen, menu, "rank/title", 640, 137);
    pageTxt = &picture(screen, menu, "rank/pageTxt", 637, 578);
    pageTxt->visible = false;
    // Over its caption, which would hide it.
    pageNumTxt = &text(screen, "pageNumTxt", ctx_.rankNum, 637, 578);
    setText(*pageNumTxt, "1", Align::Centre);

    buildSelfRow();
    // No rows exist yet, so this call merely hides the arrows: with pageNum -1, both page tests
    // fail.
    setPage();

    kbg1 = topGroup();
    kbg1->active();
    ctx_.keyboardControl(kbg1);
    kbg1->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        // Until a page has come there is nothing to focus below (the placeholder is never shown).
        if (d != PrecedenceDirection::Down || arrayBtn.empty()) return;
        // The highlight follows the keys: on with the page group, off again when Up returns to the
        // bar.
        handOver(kbg1, kbg2);
        blowContainer->sprite()->visible = true;
    });
    kbg2->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (d != PrecedenceDirection::Up) return;
        handOver(kbg2, kbg1);
        blowContainer->sprite()->visible = false;
    });
    (void)bar;
}

void RankSceneTV::buildSelfRow() {
    engine::Entity& screen = *owner();
    const SheetSprite& menu = *ctx_.packAsset;
    const SaveData& save = *ctx_.saveData;
    picture(screen, menu, "rank/selfArraw", 416, 192, false);
    // The frame is added after the portrait so that it covers the portrait's edge.
    picture(screen, *ctx_.commonPackAsset, Utils::portraitName(save.get_userPortraitId()), 525, 213).setScale(0.7);
    picture(screen, menu, "rank/headIconBg", 525, 213);
    const TextureImage& nameBg = picture(screen, menu, "rank/nameBg", 678, 213);
    nameSelf = &text(screen, "nameSelf", ctx_.chinese1, 588, 204);
    // From the text's start to the plate's right end, a margin left.
    nameSelfRoom = 678 + nameBg.naturalWidth() / 2 - 588 - 10;
    showFitted(*nameSelf, save.get_roleName(), nameSelfRoom, 1);
    picture(screen, menu, "rank/lvlTxt", 818, 202);
    picture(screen, menu, "rank/star", 794, 229);
    heroLvl = &text(screen, "heroLvl", ctx_.font_lv_18, 800, 188);
    setText(*heroLvl, std::to_string(save.get_heroLevel()), Align::Right);
    selfStarNum = &text(screen, "selfStarNum", ctx_.font_rank_star_num, 812, 219);
    setText(*selfStarNum, Utils::numberText(save.starNum.get()), Align::Left);
    selfRankNum = &text(screen, "selfRankNum", ctx_.font_rank_num_Big, 459, 219);
    // Stands until a reply brings a rank; the save is not asked for one.
    setText(*selfRankNum, "--", Align::Centre);
}

// Runs even after a reply, since onReply does not cancel the timer. Any pageNum but -1, including
// 0 for an empty list, means a result was read and no message is due. A reply without a result
// leaves -1, so the time-out still reports.
void RankSceneTV::onTimeout() {
    Main::runningApp().timers().cancel(timer);
    isTimeout = true;
    if (pageNum != -1) return;
    Prompt::popup(ctx_.getPublicTipById("011"), ctx_.chinese1, true);
    // The list stays empty: the panel says why after the toast has gone.
    setText(text(*owner(), "noList", ctx_.chineseDark, 637, 400), ctx_.getPublicTipById("011"), Align::Centre);
}

void RankSceneTV::onReply(const std::string& reply) {
    // The screen already says that the list failed, so a late reply must not fill it.
    if (isTimeout) return;
    RankingReply read = RankingReply::read(reply, Main::runningApp().random());
    if (!read.result) {
        engine::logWarn("world ranking: the reply holds no result");
        Prompt::popup(ctx_.getPublicTipById("012"), ctx_.chinese1, true);
        return;
    }
    pageTxt->visible = true;
    // Each field is optional; one the reply lacks keeps the value buildSelfRow put there.
    if (read.selfRank) setText(*selfRankNum, *read.selfRank, Align::Centre);
    if (read.selfName) showFitted(*nameSelf, *read.selfName, nameSelfRoom, 1);
    if (read.selfLevel) setText(*heroLvl, *read.selfLevel, Align::Right);
    if (read.selfStars) setText(*selfStarNum, *read.selfStars, Align::Left);
    dataRemoteArray = std::move(read.rows);
    dataLength = static_cast<int>(dataRemoteArray.size());
    // Rounds up: 11 rows give (11 + 4) / 5 = 3 pages, and none give 0.
    pageNum = (dataLength + kRowsPerPage - 1) / kRowsPerPage;
    // Comes before setPage, so the page group is ready when the rows appear. setPage also brings
    // up the next arrow if there is a second page.
    dataparse();
    setPage();
}

void RankSceneTV::dataparse() {
    // Without rows the placeholder stays: Up must still lead back to the top bar.
    if (pageNum <= 0) return;
    const SheetSprite& menu = *ctx_.packAsset;
    // The placeholder has done its work once real buttons exist; left in, it would be an extra
    // stop that shows no page.
    kbg2->remove(*uselessBtn);
    for (int i = 0; i < pageNum; ++i) {
        engine::Entity& e = owner()->addChild("pageBtn");
        auto& b = e.add<KeyboardButton>(menu.getImage("unSelectBtn1bak"), "", menu.getImage("unSelectBtn1bak"));
        b.setXY(100 + 50.0 * i, 200);
        // Turning pages is a side effect of moving the focus: walking to button i shows page i,
        // without Enter.
        b.get_keyIn().connect(scope(), [this, i] { showPage(i); });
        arrayBtn.push_back(&b);
        kbg2->add(b);
    }
    // The buttons' x grows with the page, so sorted order matches page order.
    kbg2->sort();
    kbg2->setFocus(*arrayBtn.front());
}

void RankSceneTV::showPage(int i) {
    // Focus returning to the page already shown must not rebuild its rows.
    if (i == curPage) return;
    // Set before the calls below, because the page number and setPage both read it.
    curPage = i;
    setPageNumber();
    clearPage();
    setPage();
}

void RankSceneTV::setPageNumber() { setText(*pageNumTxt, std::to_string(curPage + 1), Align::Centre); }

// Adds rows without removing old ones, so clearPage has to run first when a page is already up.
// With 12 rows, page 2 takes rows 10 and 11 at positions 0 and 1, at y 260 and 320.
void RankSceneTV::setPage() {
    for (int k = kRowsPerPage * curPage; k < kRowsPerPage * (curPage + 1) && k < dataLength; ++k) {
        const int position = k - kRowsPerPage * curPage;
        engine::Entity& e = owner()->addChild("rankingItem");
        auto& row = e.add<RankingItemTV>(ctx_, dataRemoteArray[static_cast<std::size_t>(k)], position);
        // The row starts transparent and is then brought in by show.
        row.setAlpha(0);
        row.setXY(387, 260 + 60.0 * position);
        rankingItemArray.push_back(&row);
        row.show();
    }
    // The plain and highlighted arrows switch together, so no highlight remains where there is no
    // page to turn to.
    const bool prev = curPage > 0, next = curPage < pageNum - 1;
    prevBtn->setVisible(prev);
    prevGloiw->visible = prev;
    nextBtn->setVisible(next);
    nextGloiw->visible = next;
}

// The list is emptied too, so that no pointer to a removed row is used on the next page change.
void RankSceneTV::clearPage() {
    for (RankingItemTV* row : rankingItemArray) row->remove();
    rankingItemArray.clear();
}
