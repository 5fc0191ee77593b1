#pragma once

#include <string>

namespace engine {

// A decoded sound, shared by its pack and the playbacks that use it: a
// playback keeps it alive after its pack is released, until it ends.
class Sound {
public:
    explicit Sound(std::string name) : name_(std::move(name)) {}
    virtual ~Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

}  // namespace engine
