#include "app/GameRun.h"

#include "app/RunReport.h"
#include "content/Game.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/store/Settings.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

bool OpenStore(const CommandLine& cl) {
    if (!cl.dataDir.empty()) engine::Application::SetPersistentDataPath(cl.dataDir);
    try {
        engine::Settings::OpenFile(engine::Application::persistentDataPath() / "settings.db");
        return true;
    } catch (const std::exception& e) {
        std::cerr << "scrapyard: cannot open the settings store: " << e.what() << "\n";
        return false;
    }
}

bool LoadScript(const std::string& path, engine::InputScript& out) {
    out = engine::LoadInputScript(path);
    if (!out.ok()) {
        std::cerr << "scrapyard: " << path << ":\n" << out.ErrorText() << "\n";
        return false;
    }
    return true;
}

bool WriteReport(const std::string& path, const std::string& json) {
    std::ofstream out(path, std::ios::trunc);
    out << json << "\n";
    if (!out) {
        std::cerr << "scrapyard: cannot write the report to \"" << path << "\"\n";
        return false;
    }
    return true;
}

} // namespace

int RunGame(const CommandLine& cl, const WindowRunner& window) {
    engine::InputScript script;
    if (!cl.inputFile.empty() && !LoadScript(cl.inputFile, script)) return 2;
    if (!OpenStore(cl)) return 1;

    int exitCode = 0;
    const bool windowed = window && !cl.headless;
    {
        engine::Scene scene;
        if (cl.seed) engine::Random::InitState(*cl.seed);
        const content::GameHandles game = content::BuildGame(scene, content::GameOptions{.autoplay = cl.autoplay, .dev = cl.dev});
        // The game switches its debug log off when it wakes; --log keeps it.
        if (cl.keepLog) engine::Log::setEnabled(true);
        if (!cl.inputFile.empty()) engine::Input::SetScript(std::move(script));

        RunStats* stats = scene.CreateNode("[RunStats]")->AddComponent<RunStats>();
        stats->player = game.player;

        // A headless run with no limit of its own plays one simulated minute.
    const double limit = (!windowed && cl.seconds < 0 && cl.frames < 0) ? 60.0 : cl.seconds;
        double nextProgress = 10.0;
        const double wallStart = engine::Time::realtimeSinceStartup();
        auto afterFrame = [&] {
            if (windowed) return true;
            const double t = engine::Time::unscaledTime();
            if (t + 1e-6 >= nextProgress) {
                nextProgress += 10.0;
                std::printf("%s\n", ProgressLine(t, engine::Time::realtimeSinceStartup() - wallStart,
                                                 engine::Time::frameCount(), *stats)
                                        .c_str());
                std::fflush(stdout);
            }
            return true;
        };

        engine::LoopStats result;
        if (windowed) {
            WindowRequest request{limit, cl.frames, cl.screenshotFile, afterFrame};
            result = window(scene, request);
        } else {
            engine::HeadlessOptions options;
            options.frameTime = 1.0 / cl.fps;
            options.frames = cl.frames;
            options.seconds = limit;
            options.afterFrame = afterFrame;
            result = engine::RunHeadless(scene, options);
        }
        std::printf("ran %lld frames and %lld physics steps: %.1f s simulated in %.2f s (%.0fx real time); "
                    "%d cars crushed, %d pieces collected, %d aboard\n",
                    static_cast<long long>(result.frames), static_cast<long long>(result.physicsSteps),
                    result.simulatedSeconds, result.wallSeconds,
                    result.wallSeconds > 0 ? result.simulatedSeconds / result.wallSeconds : 0.0, stats->carsCrushed(),
                    stats->piecesCollected(), stats->cargo());
        if (!cl.reportFile.empty() &&
            !WriteReport(cl.reportFile, RunReportJson(result, *stats, engine::Log::errorCount())))
            exitCode = 1;
    }
    engine::Settings::Close();
    return exitCode;
}
