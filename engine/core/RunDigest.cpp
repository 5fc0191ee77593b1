/*
 * Joins the parts registered by their owners into one line of text, calling every value function
 * afresh each time. Parts whose owner's scope was cut are erased when text() runs.
 */
#include "engine/core/RunDigest.h"

#include <algorithm>

namespace engine {

void RunDigest::add(Scope& owner, std::string name, std::function<std::string()> value) {
    parts_.push_back({std::move(name), std::move(value), owner.token()});
}

std::string RunDigest::text() const {
    parts_.erase(std::remove_if(parts_.begin(), parts_.end(), [](const Part& p) { return p.owner.expired(); }),
                 parts_.end());
    std::string out;
    for (const Part& p : parts_) {
        std::string v;
        try {
            v = p.value();
        } catch (const std::exception&) {
            v = "?";
        }
        if (!out.empty()) out += ' ';
        out += p.name + "=" + v;
    }
    return out;
}

std::size_t RunDigest::size() const {
    // Expired parts may still sit in the list until the next text(), so they are skipped here.
    return static_cast<std::size_t>(
        std::count_if(parts_.begin(), parts_.end(), [](const Part& p) { return !p.owner.expired(); }));
}

}  // namespace engine
