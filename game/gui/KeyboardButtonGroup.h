#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scope.h"
#include "engine/core/Signal.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/PrecedenceDirection.h"

// Buttons that share the remote's focus. While active the group listens to
// the keyboard: Up and Down move to the nearest row (or hand over through
// changeGroup at the top and bottom), Left and Right to the nearest column,
// Enter presses the focused button. Only by navigation coordinates.
// Made with std::make_shared: a key handler keeps its group alive while it runs.
class KeyboardButtonGroup : public std::enable_shared_from_this<KeyboardButtonGroup> {
public:
    KeyboardButtonGroup() = default;
    ~KeyboardButtonGroup();
    KeyboardButtonGroup(const KeyboardButtonGroup&) = delete;
    KeyboardButtonGroup& operator=(const KeyboardButtonGroup&) = delete;

    KeyboardButton& add(KeyboardButton& button);
    void remove(KeyboardButton& button);
    void setFocus(KeyboardButton& button);
    void setPrecedenceButton(KeyboardButton& button);
    void sort();
    void active();
    void deActive();
    void dispose();

    engine::Signal<PrecedenceDirection>& get_changeGroup();
    bool hasChangeGroup() const { return changeGroup != nullptr; }

    void onKeyDown(const std::string& key);
    // The candidate whose direction from `from` is closest to the angle
    // (radians, y down); the first of equals wins.
    static KeyboardButton* minAngle(const KeyboardButton& from, const std::vector<KeyboardButton*>& candidates,
                                    double angle);

    KeyboardButton* get_currentButton() const { return currentButton.get(); }
    KeyboardButton* get_precedenceButton() const { return precedenceButton.get(); }
    bool isActive() const { return groupEnabled; }
    bool isDisposed() const { return disposed_; }
    std::size_t size() const { return horizontal.size(); }
    // The orders as they stand (disposed buttons read as null).
    std::vector<KeyboardButton*> horizontalOrder() const;
    std::vector<KeyboardButton*> verticalOrder() const;

    int indexHor = -1, indexVec = -1;

private:
    using Ref = engine::Handle<KeyboardButton>;
    static int indexOf(const std::vector<Ref>& list, const KeyboardButton* b);
    void recompute();
    bool contains(const KeyboardButton& b) const;
    void walkRows(bool up);
    void walkColumns(bool left);
    void emitChange(PrecedenceDirection d);

    std::vector<Ref> horizontal, vertical;
    Ref currentButton, precedenceButton;
    bool currentSet_ = false;  // a current button was given (it may be gone since)
    bool groupEnabled = false;
    bool disposed_ = false;
    engine::Connection keyConnection;
    std::unique_ptr<engine::Signal<PrecedenceDirection>> changeGroup;
    engine::Scope scope_;
};
