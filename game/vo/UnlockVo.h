#pragma once

#include "game/tables/CfgXML.h"

// When a soldier, weapon or skill becomes available.
class UnlockVo {
public:
    UnlockVo() = default;
    // Fills both fields from an unlock row; an absent or unreadable column leaves 0.
    explicit UnlockVo(const CfgXML& row);

    // Number of the gate that must have been passed; -1 none.
    int bornGate = 0;
    // Hero level needed; -1 none.
    int bornLevel = 0;
};
