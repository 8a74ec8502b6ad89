#include "app/GameRun.h"

#include "app/OpenStore.h"
#include "app/RunReport.h"
#include "app/SessionRecord.h"
#include "content/Game.h"
#include "content/LevelFile.h"
#include "content/MadeYards.h"
#include "devtools/ReplayView.h"
#include "foundation/DataManager.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/store/Settings.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

bool LoadScript(const std::string& path, engine::InputScript& out) {
    out = engine::LoadInputScript(path);
    if (!out.ok()) {
        std::cerr << "scrapyard: " << path << ":\n" << out.ErrorText() << "\n";
        return false;
    }
    return true;
}

// How long the end of a run waits for the store to take what is still pending.
constexpr std::chrono::seconds finalSaveWait{3};

// A run that ends normally leaves the live record in the store: it is saved once more and whatever
// waits pending is written, waiting a few seconds at most. Returns the changes still unwritten.
std::size_t FinishSaving() {
    if (DataManager::gameData) DataManager::UpdateCarData(DataManager::gameData);
    if (engine::Settings::Flush(finalSaveWait)) return 0;
    const std::size_t unwritten = engine::Settings::pendingWrites();
    std::cerr << "scrapyard: " << unwritten << " change" << (unwritten == 1 ? "" : "s")
              << " of the progress could not be written to " << engine::Settings::filePath().string() << " ("
              << engine::Settings::problem() << "); what changed since the last save that landed is lost\n";
    return unwritten;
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

int RunGame(const CommandLine& given, const WindowRunner& window) {
    engine::InputScript script;
    if (!given.inputFile.empty() && !LoadScript(given.inputFile, script)) return 2;
    const bool replay = IsRecordedSession(script);
    const CommandLine cl = replay ? WithRecordedOptions(given, script) : given;
    // Every level is read and checked before anything is built: a bad file is never half played.
    std::vector<content::LevelText> levelTexts;
    const content::LevelLoad levels = SessionLevels(cl, script, levelTexts);
    if (!levels.ok()) {
        std::cerr << "scrapyard: bad level file: " << levels.error << "\n";
        return 2;
    }
    if (replay)
        StartFromRecord(script);
    else if (!OpenStore(cl))
        return 1;
    const engine::InputScript sessionStart = SessionStart(cl, levelTexts);
    engine::FrameTimes recordedFrames = RecordedFrames(script);
    const double recordedSeconds = RecordedSeconds(script);

    int exitCode = 0;
    const bool windowed = window && !cl.headless;
    // Opened before the scene (whose time starts at 0) and closed after its last frame: it sees
    // every poll.
    engine::InputRecorder recorder;
    if (std::string error;
        !cl.recordFile.empty() && !recorder.Open(cl.recordFile, sessionStart, 0.0, error)) {
        std::cerr << "scrapyard: " << error << "\n";
        engine::Settings::Close();
        return 1;
    }
    {
        engine::Scene scene;
        if (cl.seed) engine::Random::InitState(*cl.seed);
        content::GameOptions gameOptions{.autoplay = cl.autoplay, .dev = cl.dev, .firstLevel = cl.firstLevel};
        if (recorder.open())
            gameOptions.saveRecord = [&recorder, file = cl.recordFile] {
                recorder.Flush();
                if (offerRecord)
                    offerRecord(file);
                else
                    std::printf("the session so far is recorded in %s\n", file.c_str());
            };
        const content::GameHandles game = content::BuildGame(scene, gameOptions, levels.levels);
        if (cl.overview)
            if (const auto yard = content::YardData(levels.levels, cl.firstLevel))
                content::LookOverYard(scene, *yard);
        // The game switches its debug log off when it wakes; --log keeps it.
        if (cl.keepLog) engine::Log::setEnabled(true);
        if (!cl.inputFile.empty()) engine::Input::SetScript(std::move(script));
        if (recorder.open()) engine::Input::SetRecorder(&recorder);
        if (replay && windowed) {
            auto* view = scene.CreateNode("[ReplayView]")->AddComponent<ReplayView>();
            view->speed = cl.replaySpeed;
            view->recordedSeconds = recordedSeconds;
        }

        RunStats* stats = scene.CreateNode("[RunStats]")->AddComponent<RunStats>();
        stats->player = game.player;

        // A headless run with no limit of its own plays one simulated minute; a replay plays the
        // recorded frames.
        const double limit = (!windowed && !replay && cl.seconds < 0 && cl.frames < 0) ? 60.0 : cl.seconds;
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
        scene.ResetFrameCosts();
        if (windowed) {
            WindowRequest request{limit, cl.frames, cl.screenshotFile, afterFrame};
            if (replay) {
                request.frameTimes = &recordedFrames;
                request.replaySpeed = cl.replaySpeed;
            }
            result = window(scene, request);
        } else {
            engine::HeadlessOptions options;
            options.frameTime = 1.0 / cl.fps;
            options.frames = cl.frames;
            options.seconds = limit;
            options.afterFrame = afterFrame;
            if (replay) options.frameTimes = &recordedFrames;
            result = engine::RunHeadless(scene, options);
        }
        engine::Input::SetRecorder(nullptr);
        recorder.Close();
        if (recorder.failed()) {
            std::cerr << "scrapyard: the record " << cl.recordFile << " could not be written in full\n";
            exitCode = 1;
        }
        std::printf("ran %lld frames and %lld physics steps: %.1f s simulated in %.2f s (%.0fx real time); "
                    "%d cars crushed, %d pieces collected, %d aboard\n",
                    static_cast<long long>(result.frames), static_cast<long long>(result.physicsSteps),
                    result.simulatedSeconds, result.wallSeconds,
                    result.wallSeconds > 0 ? result.simulatedSeconds / result.wallSeconds : 0.0,
                    stats->carsCrushed(), stats->piecesCollected(), stats->cargo());
        content::BankUnderway(scene);
        const std::size_t saveFailures = FinishSaving();
        if (saveFailures > 0) exitCode = 1;
        if (!cl.reportFile.empty() &&
            !WriteReport(cl.reportFile, RunReportJson(result, *stats, engine::Log::errorCount(), saveFailures,
                                                      &scene.frameCosts())))
            exitCode = 1;
    }
    // Taking the scene down banks what was still on its way to the record (and saves it); when the
    // store has already failed the final wait, it is not waited for twice.
    const bool failedBefore = exitCode != 0;
    if (!engine::Settings::Flush(failedBefore ? std::chrono::seconds(0) : finalSaveWait)) {
        if (!failedBefore)
            std::cerr << "scrapyard: the last changes of the progress could not be written ("
                      << engine::Settings::problem() << ")\n";
        exitCode = 1;
    }
    engine::Settings::Close();
    return exitCode;
}
