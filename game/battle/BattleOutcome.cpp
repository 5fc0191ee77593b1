/*
 * Counts deaths of the task's unit and answers with a win, a loss or nothing yet. Answering and
 * locking are separate steps: onDeath never touches the lock.
 */
#include "game/battle/BattleOutcome.h"

std::optional<bool> BattleOutcome::onDeath(const std::string& id, bool isHero) {
    std::optional<bool> result;
    // Set first, so a hero's death loses even if it also completes the count.
    if (isHero) result = false;
    if (id == param1) {
        curKillNum += 1;
        if (!result) result = taskMet();
    }
    return result;
}

std::optional<bool> BattleOutcome::taskMet() const {
    if (curKillNum < param2) return std::nullopt;
    return isKill();
}

bool BattleOutcome::lock() {
    if (showResultDialogLock) return false;
    showResultDialogLock = true;
    return true;
}

std::string BattleOutcome::taskText(const std::string& taskDesc) const {
    if (!isKill()) return taskDesc;
    return taskDesc + " " + std::to_string(curKillNum) + "/" + std::to_string(param2);
}
