/*
 * Turns each analytics call into one JSON object and hands it to record(), which a subclass
 * supplies. The public methods differ in the event name and fields they pass to emit(), which adds
 * the time and merges the fields in. The version string saved by configure() is reported again by
 * start(), so configure() has to come first; without it start() sends an empty version.
 */
#include "engine/services/EventAnalytics.h"

#include <chrono>
#include <cmath>

#include "engine/core/App.h"
#include "engine/services/Json.h"

namespace engine {

void EventAnalytics::emit(const std::string& name, nlohmann::json fields) {
    nlohmann::json e = nlohmann::json::object();
    e["event"] = name;
    // While an app exists its clock gives the time; otherwise the system clock does, so an event
    // can be emitted outside the app's lifetime.
    const double now = App::exists() ? App::instance().clock().nowMs()
                                     : static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                               std::chrono::system_clock::now().time_since_epoch())
                                                               .count());
    // Rounded down to whole milliseconds: 1234.9 is recorded as 1234.
    e["time"] = Json::number(std::floor(now));
    // Copied last, so a field called "event" or "time" would replace the value set above. An empty
    // object adds nothing.
    for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
    record(e);
}

void EventAnalytics::configure(int uploadIntervalSeconds, bool debug, const std::string& version) {
    version_ = version;
    // A braced list of pairs that begin with strings becomes a JSON object, which emit() needs
    // because it reads the keys.
    emit("configure", {{"uploadInterval", uploadIntervalSeconds}, {"debug", debug}, {"version", version}});
}

void EventAnalytics::start(const std::string& appId, const std::string& channelId) {
    emit("start", {{"appId", appId}, {"channelId", channelId}, {"version", version_}});
}

void EventAnalytics::pause() { emit("pause", nlohmann::json::object()); }
void EventAnalytics::resume() { emit("resume", nlohmann::json::object()); }
void EventAnalytics::exit() { emit("exit", nlohmann::json::object()); }

void EventAnalytics::coinBalance(const std::string& currency, double balance) {
    emit("coinBalance", {{"currency", currency}, {"balance", Json::number(balance)}});
}

void EventAnalytics::itemBought(const std::string& item, const std::string& type, int count, double price,
                                const std::string& currency, const std::string& place) {
    emit("itemBought", {{"item", item},
                        {"type", type},
                        {"count", count},
                        {"price", Json::number(price)},
                        {"currency", currency},
                        {"place", place}});
}

void EventAnalytics::currencySpent(const std::string& reason, const std::string& currency, double amount,
                                   double balance) {
    emit("currencySpent", {{"reason", reason},
                           {"currency", currency},
                           {"amount", Json::number(amount)},
                           {"balance", Json::number(balance)}});
}

void EventAnalytics::levelBegin(const std::string& level) { emit("levelBegin", {{"level", level}}); }
void EventAnalytics::levelComplete(const std::string& level) { emit("levelComplete", {{"level", level}}); }
void EventAnalytics::levelFail(const std::string& level, const std::string& reason) {
    emit("levelFail", {{"level", level}, {"reason", reason}});
}
void EventAnalytics::accountLevel(int level) { emit("accountLevel", {{"level", level}}); }

}  // namespace engine
