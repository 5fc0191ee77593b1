/*
 * Answers each question from its arguments alone, without keeping state, so callers must store the
 * results themselves. Two conventions run through it: a requirement or slot of -1 means none, and
 * an item flag is -1 while locked, 0 when a weapon can be forged and 1 when owned. On a visit,
 * eligible feeds flagAfterVisit, and usable then judges the resulting flag.
 */
#include "game/scene/loadout/LoadoutRules.h"

#include <algorithm>

#include "game/util/Utils.h"
#include "game/vo/UnlockVo.h"

namespace {

// The bound is inclusive: a need of 5 is met at 5.
bool reached(int need, int have) {
    return need == -1 || have >= need;
}

// Bytes of the UTF-8 character that starts with this byte; a stray byte is one.
std::size_t charLength(unsigned char lead) {
    // Lead bytes run from 0xC2 to 0xF4; continuation bytes and invalid leads count as one, so the
    // caller's loop still advances. A lead of 0xE9 gives 3.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

}  // namespace

bool LoadoutRules::eligible(const UnlockVo* unlock, int curMap, int heroLevel) {
    if (!unlock) return true;
    return reached(unlock->bornGate, curMap) && reached(unlock->bornLevel, heroLevel);
}

// In memory, both -1 and 0 become 1 and nothing is stored. A forgeable item moves from -1 to 0
// with store set; on the next visit it is already 0, so it isn't written again.
LoadoutRules::Visit LoadoutRules::flagAfterVisit(Unlocks policy, int flag, bool isEligible) {
    if (policy == Unlocks::InMemory) {
        if (flag != 1 && isEligible) return {1, false};
        return {flag, false};
    }
    // A forgeable weapon stays forgeable until it is forged.
    if (flag == -1 && isEligible) return {0, true};
    return {flag, false};
}

// Flag 0 takes focus only under Forgeable, where the panel has a forge button to offer.
bool LoadoutRules::usable(Unlocks policy, int flag) {
    return policy == Unlocks::InMemory ? flag == 1 : flag == 0 || flag == 1;
}

std::string LoadoutRules::gateUnlockText(int bornGate) {
    return bornGate == -1 ? "" : "通过第" + std::to_string(bornGate) + "关解锁";
}

std::string LoadoutRules::levelUnlockText(int bornLevel) {
    return bornLevel == -1 ? "" : "英雄" + std::to_string(bornLevel) + "级解锁";
}

std::string LoadoutRules::gateNumberText(int bornGate) {
    return bornGate == -1 ? "" : std::to_string(bornGate);
}

std::optional<std::size_t> LoadoutRules::firstFocus(std::size_t preferred,
                                                    const std::vector<bool>& isUsable) {
    if (preferred < isUsable.size() && isUsable[preferred]) return preferred;
    for (std::size_t i = 0; i < isUsable.size(); ++i)
        if (isUsable[i]) return i;
    return std::nullopt;
}

// An absent price is NaN here: (NaN, 30) gives the jade icon with 30, (120, 30) the coin icon with
// 120.
LoadoutRules::PriceLine LoadoutRules::priceLine(double costCoin, double costGold) {
    const bool coins = !Utils::isNaN(costCoin);
    const bool jade = !Utils::isNaN(costGold);
    if (!coins && jade) return {"coin2Icon", Utils::numberText(charge(costGold))};
    if (coins) return {"coin1Icon", Utils::numberText(charge(costCoin))};
    return {"coin1Icon", "0"};
}

int LoadoutRules::charge(double cost) {
    return std::max(0, Utils::toInt(cost));
}

LoadoutRules::Requirement LoadoutRules::requirement(Need need, int required, int have) {
    return {reached(required, have), need == Need::Gate ? "005" : "004", std::to_string(required)};
}

// Withdrawal is tested before fullness, otherwise a carried item couldn't be taken out of two full
// slots. With slots "3" and "5", id "5" gives Withdraw2 and "7" gives BothFull.
LoadoutRules::Carry LoadoutRules::carry(int flag, const std::string& slot1, const std::string& slot2,
                                        const std::string& id) {
    if (flag != 1) return Carry::Nothing;
    if (slot1 == id) return Carry::Withdraw1;
    if (slot2 == id) return Carry::Withdraw2;
    if (slot1 != "-1" && slot2 != "-1") return Carry::BothFull;
    return slot1 == "-1" ? Carry::Carry1 : Carry::Carry2;
}

LoadoutRules::WeaponFlags LoadoutRules::weaponFlags(int flag, bool equipped, int level) {
    if (flag == 0) return {true, false, false};
    if (flag != 1) return {};
    return {false, !equipped, !atCap(level)};
}

// A locked weapon and an equipped one at the cap both end with no buttons. When both actions are
// possible, Upgrade comes first in the list but Equip gets the focus.
LoadoutRules::WeaponGroup LoadoutRules::weaponGroup(const WeaponFlags& f) {
    WeaponGroup g;
    if (f.ifLock) {
        g.buttons = {WeaponButton::Forge};
        g.focus = WeaponButton::Forge;
    } else if (!f.canSelect && !f.canUpgrade) {
        g.noFocus = true;
        g.unchanged = true;
    } else {
        if (f.canUpgrade) g.buttons.push_back(WeaponButton::Upgrade);
        if (f.canSelect) g.buttons.push_back(WeaponButton::Equip);
        g.focus = f.canSelect ? WeaponButton::Equip : WeaponButton::Upgrade;
    }
    return g;
}

std::string LoadoutRules::verticalName(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        // The length is cut to what remains, so a name ending in a broken character isn't read
        // past its end.
        const std::size_t n = std::min(charLength(static_cast<unsigned char>(name[i])), name.size() - i);
        if (!out.empty()) out += '\n';
        out.append(name, i, n);
        i += n;
    }
    return out;
}

// Jade decides: any jade price other than 0 is reported alone, even beside a coin price.
LoadoutRules::Payment LoadoutRules::payment(int coinPrice, int jadePrice) {
    if (jadePrice == 0) return {"金币", coinPrice};
    return {"玉璧", jadePrice};
}
