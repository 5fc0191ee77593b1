/*
 * An abstract interface for reporting sessions, purchases, spending and level progress. It holds
 * no state, and its calls return nothing, so a caller learns nothing about delivery from them.
 */
#pragma once

#include <string>

namespace engine {

// The usage-analytics service as the game calls it.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void configure(int uploadIntervalSeconds, bool debug, const std::string& version) = 0;
    virtual void start(const std::string& appId, const std::string& channelId) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void exit() = 0;
    virtual void coinBalance(const std::string& currency, double balance) = 0;
    virtual void itemBought(const std::string& item, const std::string& type, int count, double price,
                            const std::string& currency, const std::string& place) = 0;
    // Carries the balance along with the amount, while itemBought() has no balance argument.
    virtual void currencySpent(const std::string& reason, const std::string& currency, double amount,
                               double balance) = 0;
    virtual void levelBegin(const std::string& level) = 0;
    virtual void levelComplete(const std::string& level) = 0;
    // Takes a reason, unlike levelComplete(); levels are named by strings here, whereas
    // accountLevel() takes a number.
    virtual void levelFail(const std::string& level, const std::string& reason) = 0;
    virtual void accountLevel(int level) = 0;
};

}  // namespace engine
