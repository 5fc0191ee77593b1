#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"

class SkillVo;

// The base of every skill a unit casts: a component on an entity under the
// caster's back layer. The classes register themselves by the name the skill
// table gives in its class column.
class Spell : public engine::Component {
public:
    using Maker = std::function<std::unique_ptr<Spell>()>;

    virtual void init(const SkillVo& vo) { (void)vo; }
    // Cancels a running charge or channel and ends the spell; nothing when none runs.
    virtual void interrupt() {}

    // The spell classes by class name; a name without a maker casts nothing.
    static std::map<std::string, Maker>& makers();
    static std::unique_ptr<Spell> make(const std::string& className);
};
