/*
 * Averages the frame rate over windows of about a second and reads resident memory from /proc on
 * request.
 */
#include "game/util/Stats.h"

#include <fstream>
#include <sstream>

void Stats::ShowInfo(const std::string& line) { lines_.push_back(line); }

void Stats::onUpdate(double dt) {
    ++frames_;
    elapsed_ += dt;
    if (elapsed_ >= 1) {
        // Divides by the true elapsed time, not by 1: 40 frames in 1.25 seconds give 32.
        fps_ = frames_ / elapsed_;
        frames_ = 0;
        elapsed_ = 0;
    }
}

long Stats::memoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        std::istringstream in(line.substr(6));
        long kb = 0;
        in >> kb;
        return kb;
    }
    return 0;
}
