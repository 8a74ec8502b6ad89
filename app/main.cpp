// scrapyard: the game in a window, headless for tests and bots, and the settings command.
#include "app/CommandLine.h"

#include "platform/core/Core.h"
#include "platform/core/HeadlessLoop.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.error.empty()) {
        std::cerr << "scrapyard: " << cl.error << "\n" << UsageText();
        return 2;
    }
    if (cl.help) {
        std::cout << UsageText();
        return 0;
    }
    engine::Scene scene;
    if (cl.seed) engine::Random::InitState(*cl.seed);
    engine::HeadlessOptions options;
    options.frameTime = 1.0 / cl.fps;
    options.frames = cl.frames;
    options.seconds = cl.seconds >= 0 ? cl.seconds : (cl.frames >= 0 ? -1.0 : 10.0);
    const engine::LoopStats stats = engine::RunHeadless(scene, options);
    std::printf("ran %lld frames and %lld physics steps (%.2f s simulated, %.3f s wall)\n",
                static_cast<long long>(stats.frames), static_cast<long long>(stats.physicsSteps),
                stats.simulatedSeconds, stats.wallSeconds);
    return 0;
}
