/*
 * Turns key and mouse presses into screenshots and time-scale changes. Shoot builds the folder
 * from the data path, product name and resolution, makes sure it exists, and only then requests a
 * capture under a random file name. The path, resolution and name helpers are static and touch no
 * component state; the random names share one generator.
 */
#include "devtools/ScreenShot.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/device/ScreenCapture.h"
#include "platform/input/Input.h"

#include <cstdint>
#include <random>
#include <system_error>

namespace {

constexpr int kMiddleButton = 2;

// The generator is seeded once, on the first call, and then shared by later names.
std::mt19937_64& GuidSource() {
    static std::mt19937_64 source{[] {
        std::random_device device;
        // Each draw gives 32 bits, so two are joined to fill the 64-bit seed.
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    return source;
}

} // namespace

void ScreenShot::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetMouseButtonDown(kMiddleButton) && usingSingleScreenShot_) Shoot();
    // Resume is checked last so that both keys in one frame leave the game running.
    if (Input::GetKeyDown(KeyCode::Space)) engine::Time::setTimeScale(0.0f);
    if (Input::GetKeyDown(KeyCode::A)) engine::Time::setTimeScale(1.0f);
}

void ScreenShot::Shoot() {
    const std::string resolution = ResolutionText();
    const std::filesystem::path folder = ScreenshotFolder(engine::Application::persistentDataPath().string(),
                                                          engine::Application::productName, resolution);
    std::error_code error;
    // With an error code the call reports failure without throwing, and a folder that already
    // exists is no error, so repeated shots pass.
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::Log::Error("screenshot folder " + folder.string() + ": " + error.message());
        return;
    }
    const std::string fileName = resolution + "_" + NewGuid() + ".png";
    engine::ScreenCapture::Request(folder / fileName);
    engine::Log::Info("***Screenshot" + fileName + "***");
}

void ScreenShot::ShowTxt(std::string_view txt) {
    engine::Log::Info("t---->" + std::string(txt));
}

std::string ScreenShot::ResolutionText() {
    return std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height());
}

// For product P and resolution 10x20, "/x/Assets/y" becomes "/x/P_Screenshot/10x20/y", while "/x"
// becomes "/x/P_Screenshot/10x20".
std::filesystem::path ScreenShot::ScreenshotFolder(const std::string& dataPath, std::string_view product,
                                                   std::string_view resolution) {
    const std::string folder = std::string(product) + "_Screenshot";
    constexpr std::string_view assets = "/Assets";
    if (dataPath.find(assets) == std::string::npos)
        return std::filesystem::path(dataPath) / folder / std::string(resolution);
    const std::string replacement = "/" + folder + "/" + std::string(resolution);
    std::string path;
    std::size_t from = 0;
    for (std::size_t at = dataPath.find(assets); at != std::string::npos; at = dataPath.find(assets, from)) {
        path.append(dataPath, from, at - from).append(replacement);
        // The search goes on behind the match in the source text, so inserted text is never
        // searched and the loop must end.
        from = at + assets.size();
    }
    path.append(dataPath, from);
    return path;
}

std::string ScreenShot::NewGuid() {
    std::uniform_int_distribution<int> nibble(0, 15);
    constexpr char kHex[] = "0123456789abcdef";
    // Starting from dashes means the four skipped positions are already the separators of the
    // 8-4-4-4-12 grouping.
    std::string text(36, '-');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        int value = nibble(GuidSource());
        if (i == 14) value = 4;               // version 4: random
        // Keeps the two low random bits under a fixed 10: 13 gives 8 | 1 = 9, so this digit is 8,
        // 9, a or b.
        if (i == 19) value = 8 | (value & 3); // variant 10xx
        text[i] = kHex[value];
    }
    return text;
}
