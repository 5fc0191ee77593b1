/*
 * Draws one tower of the map from its index and the current gate. The constructor settles whether
 * it is locked or current, and onAdded builds the matching pictures and the button that the map
 * connects to. Stars are read from the save for open towers and can be changed later through
 * showStar.
 */
#include "game/scene/mapScene/TowerBtnTV.h"

#include "engine/core/Action.h"
#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "game/Art.h"
#include "game/SaveData.h"
#include "game/component/ButtonChangeScale.h"
#include "game/gui/KeyboardButton.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/MenuShell.h"

// With curMap 7, gates 0 to 6 are open, 7 is open and current, and 8 onwards are locked. Both
// references are kept, so art and save must outlive the tower.
TowerBtnTV::TowerBtnTV(const Art& art, const SaveData& save, int index, bool type, int curMap)
    : _index(index), _type(type), locked(index > curMap), current(index == curMap), art_(art), save_(save) {}

void TowerBtnTV::onAdded() {
    engine::Entity& tower = *owner();
    const SheetSprite& menu = *art_.packAsset;
    if (current) {
        TextureImage& arrow = MenuShell::picture(tower, menu, "map/arrow", -1, -140);
        // Six units up and back in 0.6 seconds, then a second's rest, without end.
        arrow.owner()->add<engine::Script>().run(engine::repeat(engine::sequence(
            engine::animateTo(arrow, arrow.y, -146, 0.3, engine::ease::cubeOut),
            engine::animateTo(arrow, arrow.y, -140, 0.3, engine::ease::cubeIn), engine::delay(1))));
    }
    const std::string family = _type ? "map/tower1_btn" : "map/tower2_btn";
    engine::Entity& e = tower.addChild("btn");
    // A locked tower uses one picture for both states, so focus does not change its look.
    btn = locked ? &e.add<KeyboardButton>(menu.getImage(family + "3"), "", menu.getImage(family + "3"))
                 : &e.add<KeyboardButton>(menu.getImage(family + "1"), "", menu.getImage(family + "2"));
    e.add<ButtonChangeScale>(1);
    if (locked) {
        MenuShell::picture(tower, menu, "lock2", -5, 0);
        return;
    }
    const std::vector<int>& gates = save_.get_gateList();
    // A missing entry counts as no stars; -1 also fills none in showStar.
    showStar(static_cast<std::size_t>(_index) < gates.size() ? gates[_index] : 0);
}

// The first call creates the pictures and later calls swap their image, so stars never pile up.
// With n = 2 the first two are filled; the middle one sits 10 higher.
void TowerBtnTV::showStar(int n) {
    for (int k = 0; k < 3; ++k) {
        const std::string key = k < n ? "map/star1" : "map/star2";
        if (stars[k]) {
            if (auto record = art_.packAsset->getImage(key)) stars[k]->info = record->info;
        } else {
            stars[k] = &MenuShell::picture(*owner(), *art_.packAsset, key, -45 + 32 * k, k == 1 ? -110 : -100);
        }
    }
}
