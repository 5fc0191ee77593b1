#include "game/battle/spell/Spell.h"

std::map<std::string, Spell::Maker>& Spell::makers() {
    static std::map<std::string, Maker> m;
    return m;
}

std::unique_ptr<Spell> Spell::make(const std::string& className) {
    auto it = makers().find(className);
    if (it == makers().end() || !it->second) return nullptr;
    return it->second();
}
