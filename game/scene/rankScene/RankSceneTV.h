#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Timers.h"
#include "game/scene/MenuShell.h"
#include "game/vo/RankingVo.h"

namespace engine {
class Entity;
class TextSprite;
}  // namespace engine
class KeyboardButton;
class KeyboardButtonGroup;
class RankingItemTV;
class TextureImage;

// The world ranking: the game server's best players five to a page, with the
// player's own row above them. It asks once per visit and takes only a reply
// that comes within 2 seconds while the screen is shown.
class RankSceneTV : public MenuShell {
public:
    static constexpr double kTimeoutMs = 2000;
    static constexpr int kRowsPerPage = 5;

    explicit RankSceneTV(GameContext& ctx);
    ~RankSceneTV() override;

    // Builds the screen, starts the time-out and sends the request.
    void onAdded() override;

    // The reply's text, as the game-server client hands it over.
    void onReply(const std::string& reply);
    // The first tick of the time-out.
    void onTimeout();
    // One page button per page; the page group takes the first one.
    void dataparse();
    void setPage();
    void clearPage();
    // Shows page i (0 = the first) unless it is shown already.
    void showPage(int i);

    bool isTimeout = false;
    int curPage = 0;
    int pageNum = -1;
    std::vector<RankingVo> dataRemoteArray;
    int dataLength = 0;
    std::vector<RankingItemTV*> rankingItemArray;
    std::vector<KeyboardButton*> arrayBtn;
    KeyboardButton* uselessBtn = nullptr;
    engine::TimerId timer = 0;

    engine::TextSprite* selfRankNum = nullptr;
    engine::TextSprite* nameSelf = nullptr;
    double nameSelfRoom = 0;  // the self row's name plate, for the text
    engine::TextSprite* heroLvl = nullptr;
    engine::TextSprite* selfStarNum = nullptr;
    engine::TextSprite* pageNumTxt = nullptr;
    TextureImage* pageTxt = nullptr;

    KeyboardButton* prevBtn = nullptr;
    KeyboardButton* nextBtn = nullptr;
    TextureImage* prevGloiw = nullptr;
    TextureImage* nextGloiw = nullptr;
    engine::Entity* blowContainer = nullptr;

    std::shared_ptr<KeyboardButtonGroup> kbg1;
    std::shared_ptr<KeyboardButtonGroup> kbg2;

private:
    void buildSelfRow();
    void setPageNumber();
};
