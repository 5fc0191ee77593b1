/*
 * Moves focus among buttons with the direction keys and presses the focused one on Enter. The
 * buttons stand in two lists, ordered by buttonX and by buttonY once sorted; active sorts them and
 * connects to the keyboard, onKeyDown picks walkRows or walkColumns, and these choose a neighbour
 * for setFocus. indexHor and indexVec cache the current button's places and must be recomputed
 * when the order changes. The lists hold handles, which read null once a button is disposed.
 */
#include "game/gui/KeyboardButtonGroup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/App.h"
#include "game/Main.h"

KeyboardButtonGroup::~KeyboardButtonGroup() { keyConnection.disconnect(); }

int KeyboardButtonGroup::indexOf(const std::vector<Ref>& list, const KeyboardButton* b) {
    // Without this test a null would match the first handle whose button is gone.
    if (!b) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == b) return static_cast<int>(i);
    return -1;
}

bool KeyboardButtonGroup::contains(const KeyboardButton& b) const { return indexOf(horizontal, &b) >= 0; }

void KeyboardButtonGroup::recompute() {
    // Both become -1 when there is no current button or it is not in the lists.
    indexHor = indexOf(horizontal, currentButton.get());
    indexVec = indexOf(vertical, currentButton.get());
}

KeyboardButton& KeyboardButtonGroup::add(KeyboardButton& button) {
    if (disposed_ || contains(button)) return button;
    // Appended to both lists; the button gets its proper place at the next sort.
    horizontal.push_back(button.handle<KeyboardButton>());
    vertical.push_back(button.handle<KeyboardButton>());
    return button;
}

void KeyboardButtonGroup::remove(KeyboardButton& button) {
    // The current button and cached indices are not updated here; onKeyDown notices the mismatch
    // and recomputes.
    std::erase_if(horizontal, [&](const Ref& r) { return r.get() == &button; });
    std::erase_if(vertical, [&](const Ref& r) { return r.get() == &button; });
}

void KeyboardButtonGroup::setFocus(KeyboardButton& button) {
    if (disposed_) return;
    // The old button loses focus before the new one gains it, so keyOut listeners run before keyIn
    // listeners. An inactive group only records the button, and active shows it later.
    if (groupEnabled)
        if (KeyboardButton* cur = currentButton.get()) cur->onNotSelected();
    currentButton = button.handle<KeyboardButton>();
    // Stays set when the current button is disposed, so onKeyDown can tell a lost button from a
    // group that never had a focus.
    currentSet_ = true;
    if (groupEnabled) button.onSelected();
    recompute();
}

void KeyboardButtonGroup::setPrecedenceButton(KeyboardButton& button) {
    // From now on each active focuses this button, if it still exists, rather than the last
    // current one.
    precedenceButton = button.handle<KeyboardButton>();
}

void KeyboardButtonGroup::sort() {
    // Disposed buttons leave the group here.
    std::erase_if(horizontal, [](const Ref& r) { return !r; });
    std::erase_if(vertical, [](const Ref& r) { return !r; });
    // The comparisons dereference their handles, so the null ones must be gone by now. Buttons
    // with equal coordinates keep their previous order.
    std::stable_sort(horizontal.begin(), horizontal.end(),
                     [](const Ref& a, const Ref& b) { return a->buttonX < b->buttonX; });
    std::stable_sort(vertical.begin(), vertical.end(),
                     [](const Ref& a, const Ref& b) { return a->buttonY < b->buttonY; });
    recompute();
}

void KeyboardButtonGroup::active() {
    if (disposed_) return;
    sort();
    // Set before setFocus, which shows the focus only in an enabled group.
    groupEnabled = true;
    if (KeyboardButton* p = precedenceButton.get())
        setFocus(*p);
    else if (KeyboardButton* cur = currentButton.get())
        cur->onSelected();
    // Connected during a key event, the group first hears the next key.
    keyConnection.disconnect();
    // The callback tests life before it touches self. Where the group is shared, keep also holds
    // it until the key is handled, even if a listener lets go of the last other owner.
    std::weak_ptr<KeyboardButtonGroup> weak = weak_from_this();
    std::weak_ptr<void> life = scope_.token();
    KeyboardButtonGroup* self = this;
    keyConnection = Main::runningApp().keyboard().down.connect([weak, life, self](const std::string& key) {
        auto keep = weak.lock();
        if (life.expired()) return;
        self->onKeyDown(key);
    });
}

void KeyboardButtonGroup::deActive() {
    groupEnabled = false;
    // currentButton stays recorded, so a later active returns the focus to it unless a precedence
    // button takes it.
    if (KeyboardButton* cur = currentButton.get()) cur->onNotSelected();
    keyConnection.disconnect();
}

void KeyboardButtonGroup::dispose() {
    horizontal.clear();
    vertical.clear();
    keyConnection.disconnect();
    currentButton.reset();
    precedenceButton.reset();
    currentSet_ = false;
    groupEnabled = false;
    // From here on add, setFocus, active and onKeyDown return without effect.
    disposed_ = true;
    indexHor = indexVec = -1;
}

engine::Signal<PrecedenceDirection>& KeyboardButtonGroup::get_changeGroup() {
    if (!changeGroup) changeGroup = std::make_unique<engine::Signal<PrecedenceDirection>>();
    return *changeGroup;
}

void KeyboardButtonGroup::emitChange(PrecedenceDirection d) {
    // Until get_changeGroup has been called there is no signal, and the change is dropped.
    if (changeGroup) changeGroup->emit(d);
}

std::vector<KeyboardButton*> KeyboardButtonGroup::horizontalOrder() const {
    std::vector<KeyboardButton*> out;
    // An entry may be null until the next sort drops disposed buttons.
    for (auto& r : horizontal) out.push_back(r.get());
    return out;
}

std::vector<KeyboardButton*> KeyboardButtonGroup::verticalOrder() const {
    std::vector<KeyboardButton*> out;
    for (auto& r : vertical) out.push_back(r.get());
    return out;
}

// Y grows downward, so the angles are 0 for right, pi/2 down, pi left and -pi/2 up. For Down from
// (0, 0), a button at (10, 50) scores about 0.20 and one at (-40, 50) about 0.67, so the first
// wins. A lone candidate is taken whatever its angle.
KeyboardButton* KeyboardButtonGroup::minAngle(const KeyboardButton& from, const std::vector<KeyboardButton*>& candidates,
                                              double angle) {
    if (candidates.empty()) return nullptr;
    if (candidates.size() == 1) return candidates.front();
    KeyboardButton* best = nullptr;
    double bestScore = 9999;
    for (KeyboardButton* c : candidates) {
        // Not folded into 0..pi: for Left, buttons below win over buttons above.
        const double score = std::abs(std::atan2(c->buttonY - from.buttonY, c->buttonX - from.buttonX) - angle);
        // Strictly less, so the earlier candidate wins a tie.
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

void KeyboardButtonGroup::walkRows(bool up) {
    const PrecedenceDirection dir = up ? PrecedenceDirection::Up : PrecedenceDirection::Down;
    KeyboardButton* c = currentButton.get();
    if (!c) {
        // No focus was ever given: Up (and, alike, Down) hands over.
        if (!currentSet_) emitChange(dir);
        return;
    }
    const int last = static_cast<int>(vertical.size()) - 1;
    const int iv = indexVec;
    // At the first or last place of the order there is nowhere left to go, so the key leaves the
    // group.
    if (up ? iv == 0 : iv == last) {
        emitChange(dir);
        return;
    }
    std::vector<KeyboardButton*> candidates;
    // Walks outward, skipping the current row; the first other row fixes the candidates' Y and the
    // next change of Y ends the walk. With rows 10, 10, 50, 50, 90 and the focus at index 0, Down
    // gathers the two at 50.
    for (int i = up ? iv - 1 : iv + 1; up ? i >= 0 : i <= last; i += up ? -1 : 1) {
        KeyboardButton* b = vertical[i].get();
        if (!b || b->buttonY == c->buttonY) continue;
        if (candidates.empty() || b->buttonY == candidates.front()->buttonY)
            candidates.push_back(b);
        else
            break;
    }
    // Happens when the rest of the walk shares the current row, such as Down from the first of two
    // buttons at 10.
    if (candidates.empty())
        emitChange(dir);
    else
        setFocus(*minAngle(*c, candidates, up ? -std::numbers::pi / 2 : std::numbers::pi / 2));
}

void KeyboardButtonGroup::walkColumns(bool left) {
    KeyboardButton* c = currentButton.get();
    if (!c) return;
    const int last = static_cast<int>(horizontal.size()) - 1;
    const int ih = indexHor;
    // Unlike the rows, the ends of the columns emit no change; the key is ignored.
    if (left ? ih == 0 : ih == last) return;
    std::vector<KeyboardButton*> candidates;
    for (int i = left ? ih - 1 : ih + 1; left ? i >= 0 : i <= last; i += left ? -1 : 1) {
        KeyboardButton* b = horizontal[i].get();
        if (!b || b->buttonX == c->buttonX) continue;
        // Columns match by exact X: with 100 and 101 to the right, only the button at 100 is a
        // candidate.
        if (candidates.empty() || b->buttonX == candidates.front()->buttonX)
            candidates.push_back(b);
        else
            break;
    }
    if (!candidates.empty()) setFocus(*minAngle(*c, candidates, left ? std::numbers::pi : 0.0));
}

void KeyboardButtonGroup::onKeyDown(const std::string& key) {
    if (disposed_ || horizontal.empty()) return;
    // A group that never had a focus skips this check, so Up and Down can still hand over.
    if (currentSet_) {
        // A current button that has left the group (removed or disposed)
        // holds no position to walk from: keys wait for the next setFocus.
        KeyboardButton* c = currentButton.get();
        if (!c) return;
        // After a removal the cached index may point at a neighbour or past the end, so the entry
        // itself is compared, not just the range.
        if (indexHor < 0 || indexHor >= static_cast<int>(horizontal.size()) || horizontal[indexHor].get() != c ||
            indexVec < 0 || indexVec >= static_cast<int>(vertical.size()) || vertical[indexVec].get() != c)
            recompute();
        if (indexHor < 0 || indexVec < 0) return;
    }
    if (key == "Up")
        walkRows(true);
    else if (key == "Down")
        walkRows(false);
    else if (key == "Left")
        walkColumns(true);
    else if (key == "Right")
        walkColumns(false);
    else if (key == "Enter") {
        // Goes through onEnter, so a disabled button ignores the key.
        if (KeyboardButton* c = currentButton.get()) c->onEnter();
    }
}
