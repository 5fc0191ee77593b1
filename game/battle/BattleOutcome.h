#pragma once

#include <optional>
#include <string>

// The gate's task counter and the rules that decide a battle: which death or
// time-up wins or loses, and that only the first decision counts until a
// revive opens the battle again.
class BattleOutcome {
public:
    BattleOutcome(std::string taskType, std::string param1, int param2)
        : taskType(std::move(taskType)), param1(std::move(param1)), param2(param2) {}

    // A unit died. Answers the result it asks for (true a win), if any; the
    // counter moves whatever camp the unit was and whether the lock is set.
    std::optional<bool> onDeath(const std::string& id, bool isHero);
    // The time limit ran out: a kill gate is lost, any other gate won.
    std::optional<bool> timeUp() const { return taskType != "kill"; }
    // Whether the counted deaths have met the task: a kill gate's win, any
    // other gate's loss. Asked again after a revive, so a task met during
    // the ending is decided at once.
    std::optional<bool> taskMet() const;
    bool isKill() const { return taskType == "kill"; }

    // Sets the lock; false when it was already set (the battle is decided).
    bool lock();
    void unlock() { showResultDialogLock = false; }

    // "taskDesc" or, on a kill gate, "taskDesc N/M".
    std::string taskText(const std::string& taskDesc) const;

    std::string taskType;
    std::string param1;
    int param2;
    int curKillNum = 0;
    bool showResultDialogLock = false;
};
