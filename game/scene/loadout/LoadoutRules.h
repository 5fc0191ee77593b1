#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class UnlockVo;

// The rules the soldier, skill and weapon screens share, as plain functions
// of the numbers they read: who may use an item, what a visit stores, what
// the price line shows and an upgrade charges, what a requirement asks,
// where a carried item goes, and the weapon panel's buttons.
class LoadoutRules {
public:
    static constexpr int kHighestLevel = 20;

    // --- unlocking ---
    // No unlock row is no condition; -1 in a field is none; every other
    // number must be reached (an absent attribute reads 0 and never blocks).
    static bool eligible(const UnlockVo* unlock, int curMap, int heroLevel);

    // Soldiers and skills become usable in memory only; weapons become
    // forgeable, and that is stored.
    enum class Unlocks { InMemory, Forgeable };
    struct Visit {
        int flag;
        bool store;  // the new flag goes into the save
    };
    static Visit flagAfterVisit(Unlocks policy, int flag, bool eligible);
    // Whether the item's button takes the focus (joins the item group).
    static bool usable(Unlocks policy, int flag);

    // The texts under a locked button ("" when the field is -1).
    static std::string gateUnlockText(int bornGate);    // "通过第5关解锁"
    static std::string levelUnlockText(int bornLevel);  // "英雄3级解锁"
    static std::string gateNumberText(int bornGate);    // "5"

    // The first button to focus: the preferred one when usable, else the
    // first usable one; none when the row has no usable button.
    static std::optional<std::size_t> firstFocus(std::size_t preferred, const std::vector<bool>& usable);

    // --- prices ---
    struct PriceLine {
        std::string icon;  // "coin1Icon" (coins) or "coin2Icon" (jade)
        std::string number;
    };
    // A price of -1 (or none) is not charged; with both set the coin price shows.
    static PriceLine priceLine(double costCoin, double costGold);
    // What a price charges: cut to an integer, -1 and any negative are 0.
    static int charge(double cost);
    static bool atCap(int level) { return level >= kHighestLevel; }

    // --- requirement of the next level ---
    enum class Need { Gate, HeroLevel };
    struct Requirement {
        bool met;
        std::string tip;    // "005" (gate) or "004" (hero level)
        std::string value;  // what the tip names
    };
    static Requirement requirement(Need need, int required, int have);

    // --- carrying into two slots ("-1" is an empty slot) ---
    enum class Carry { Nothing, Withdraw1, Withdraw2, BothFull, Carry1, Carry2 };
    static Carry carry(int flag, const std::string& slot1, const std::string& slot2, const std::string& id);

    // --- the weapon panel ---
    struct WeaponFlags {
        bool ifLock = false;     // still to be forged
        bool canSelect = false;  // may be equipped
        bool canUpgrade = false;
    };
    static WeaponFlags weaponFlags(int flag, bool equipped, int level);
    enum class WeaponButton { Forge, Equip, Upgrade };
    struct WeaponGroup {
        bool noFocus = false;    // no button: hand-overs skip the panel group
        bool unchanged = false;  // the group keeps what it holds
        std::vector<WeaponButton> buttons;
        std::optional<WeaponButton> focus;
    };
    static WeaponGroup weaponGroup(const WeaponFlags& flags);

    // --- texts ---
    // One character a line, by code point.
    static std::string verticalName(const std::string& name);

    // --- usage reports of an upgrade or a forge ---
    struct Payment {
        std::string currency;  // "金币" or "玉璧"
        int price;
    };
    static Payment payment(int coinPrice, int jadePrice);
    static std::string itemName(const std::string& prefix, const std::string& id, int level) {
        return prefix + id + "_" + std::to_string(level);
    }
};
