#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

// The debug log: frames per second, memory use and the lines given to
// ShowInfo. Kept off the stage, so it is never drawn.
class Stats : public engine::Component {
public:
    void ShowInfo(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }

    // Frames counted over the last whole second of updates.
    double fps() const { return fps_; }
    // Resident memory of the process in kilobytes (0 where it cannot be read).
    static long memoryKb();

    void onUpdate(double dt) override;

private:
    std::vector<std::string> lines_;
    double fps_ = 0;
    double elapsed_ = 0;
    int frames_ = 0;
};
