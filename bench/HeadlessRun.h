#pragma once

// The whole game in-process over the generated packs, headless on the fixed
// step: the first run's opening or a returning player's title screen.
namespace bench {

struct HeadlessRun {
    int frames = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;  // this process's, user and system
    double perCpuSecond() const { return cpuSeconds > 0 ? frames / cpuSeconds : 0; }
};

// With drawEveryFrame each frame is drawn in the software renderer, as a
// window would draw it; otherwise only updated, as --headless runs. The run
// is not paced: frames per CPU second is the figure, wall time only beside it.
HeadlessRun runHeadless(bool returning, bool drawEveryFrame, int frames);

}  // namespace bench
