// scrapyard: the game in a window, headless for tests and bots, and the settings command.
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/LevelsCommand.h"
#include "app/SessionRecord.h"
#include "app/SettingsCommand.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserPage.h"
#endif

#if SCRAPYARD_HAS_WINDOW
#include "platform/render/Renderer.h"
#include "platform/render/SdlAudio.h"
#include "platform/render/SdlHaptics.h"
#include "platform/render/WindowLoop.h"
#endif

namespace {

// Judges by environment variables alone, without opening a display. A variable that is set but
// empty counts as unset.
bool DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#endif
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true; // offscreen, kmsdrm, ...: the caller chose
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// A build without window support returns an empty function, which main tests before it asks for a
// display.
WindowRunner MakeWindowRunner() {
#if SCRAPYARD_HAS_WINDOW
    return [](engine::Scene& scene, const WindowRequest& request) {
        engine::render::WindowOptions options;
        options.seconds = request.seconds;
        options.frames = request.frames;
        options.screenshot = request.screenshot;
        options.frameTimes = request.frameTimes;
        options.replaySpeed = request.replaySpeed;
        options.keepScreen = request.frameTimes != nullptr;
        // Sound and rumble where the machine has them; silence and nothing otherwise.
        engine::render::StartSdlAudio();
        engine::render::StartSdlHaptics();
        // The statistics are kept in a local so that the sound can be stopped after the loop ends
        // and before they are returned.
        const engine::LoopStats stats = engine::render::RunWindowed(scene, options);
        engine::render::StopSdlAudio();
        return stats;
    };
#else
    return {};
#endif
}

} // namespace

int main(int argc, char** argv) {
    CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.error.empty()) {
        std::cerr << "scrapyard: " << cl.error << "\n" << UsageText();
        return 2;
    }
    if (cl.help) {
        std::cout << UsageText();
        return 0;
    }
    // Both commands return here, before a window runner or a scratch folder is made.
    if (cl.settingsCommand) return RunSettingsCommand(cl.settingsArgs, std::cout, std::cerr);
    if (cl.levelsCommand) return RunLevelsCommand(cl.levelsArgs, std::cout, std::cerr);

#if SCRAPYARD_HAS_WINDOW
    using engine::render::Antialiasing;
    // Any value other than "on" and "off" means Auto.
    engine::render::Renderer::antialiasing = cl.msaa == "on"    ? Antialiasing::On
                                             : cl.msaa == "off" ? Antialiasing::Off
                                                                : Antialiasing::Auto;
#endif
#ifdef __EMSCRIPTEN__
    // Set before RunGame, so the offer is already in place while the game is played.
    offerRecord = [](const std::string& file) { engine::web::OfferRecord(file); };
#endif
    WindowRunner window = MakeWindowRunner();
    std::filesystem::path scratch;
    // A headless run needs neither check. Otherwise a missing runner or a missing display is
    // enough to switch to the demo.
    if (!cl.headless && (!window || !DisplayAvailable())) {
        // The process id keeps two demos running at the same time out of each other's folder.
        scratch = std::filesystem::temp_directory_path() / ("scrapyard-demo-" + std::to_string(::getpid()));
        // Changes cl itself, and can set cl.error after the first check has passed, hence the
        // second check below.
        const std::string message = FallBackToDemo(cl, scratch.string());
        if (!cl.error.empty()) {
            std::cerr << "scrapyard: " << cl.error << "\n";
            return 2;
        }
        std::cout << message;
    }
    const int code = RunGame(cl, window);
    std::error_code ignored;
    // The path is empty unless the demo was chosen. With the error code passed, a folder that
    // cannot be removed neither throws a filesystem error nor changes the exit code.
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
#ifdef __EMSCRIPTEN__
    engine::web::OfferRecord(cl.recordFile, true);
    engine::web::RunEnded(code, cl.reportFile);
#endif
    return code;
}
