#pragma once

// The battle clock: the mean frame time of the last window of at least one
// second, in whole even milliseconds. Unit logic steps by averageDt, never by
// its own frame time, so a single long frame lengthens no step.
class BattleClock {
public:
    // One frame of unscaled time.
    void tick(double dt);

    double averageDt = 0.02;
    double totalDt = 0;
    // Starts at 1, so the first window divides by one frame more than it saw.
    int dtNum = 1;
};
