/*
 * Funnels the analytics interface into one hook: each override builds its record through the
 * private emit(), which ends in the pure virtual record().
 */
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/Analytics.h"

namespace engine {

// Analytics that turns every call into one event record
// {"event": name, "time": ms, ...fields}; subclasses keep the records.
class EventAnalytics : public Analytics {
public:
    void configure(int uploadIntervalSeconds, bool debug, const std::string& version) override;
    void start(const std::string& appId, const std::string& channelId) override;
    void pause() override;
    void resume() override;
    void exit() override;
    void coinBalance(const std::string& currency, double balance) override;
    void itemBought(const std::string& item, const std::string& type, int count, double price,
                    const std::string& currency, const std::string& place) override;
    void currencySpent(const std::string& reason, const std::string& currency, double amount,
                       double balance) override;
    void levelBegin(const std::string& level) override;
    void levelComplete(const std::string& level) override;
    void levelFail(const std::string& level, const std::string& reason) override;
    void accountLevel(int level) override;

protected:
    // Called once per event, on the caller's thread and before the public method returns. The
    // reference is to a local of emit(), so a subclass that keeps the event must copy it.
    virtual void record(const nlohmann::json& event) = 0;

private:
    void emit(const std::string& name, nlohmann::json fields);
    // Empty until configure() sets it.
    std::string version_;
};

}  // namespace engine
