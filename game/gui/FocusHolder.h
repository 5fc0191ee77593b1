#pragma once

#include <memory>

class KeyboardButtonGroup;

// The record of the focus group that listens to the remote. Screens record
// their active group at every hand-over; the confirm dialog borrows it and
// gives it back.
class FocusHolder {
public:
    virtual ~FocusHolder() = default;
    // The recorded group, or null.
    virtual std::shared_ptr<KeyboardButtonGroup> getFocusKeyboardButtonGroup() = 0;
    // Records the group (null records none); does not activate it.
    virtual void keyboardControl(std::shared_ptr<KeyboardButtonGroup> group) = 0;
};
