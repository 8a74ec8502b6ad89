#pragma once
// Screenshots and pause for the people building the game: the middle mouse button takes a
// screenshot (when single shots are switched on), Space freezes game time and A lets it run again.
//
// Pictures land in a folder per screen size beside the data folder: "<data>/Scrapyard_Screenshot/
// 1080x1920/1080x1920_<uuid>.png", so shots of different devices never mix and two shots in the
// same second never overwrite each other.
#include "platform/core/Component.h"

#include <filesystem>
#include <string>
#include <string_view>

class ScreenShot : public engine::Component {
    ENGINE_COMPONENT(ScreenShot)
public:
    // 是否为单张图，false 则为多图: whether the middle mouse button takes a screenshot.
    bool usingSingleScreenShot() const { return usingSingleScreenShot_; }
    void setUsingSingleScreenShot(bool on) { usingSingleScreenShot_ = on; }

    void Update() override;

    // Asks for one screenshot of the frame being drawn.
    void Shoot();
    // Logs "t---->" followed by txt.
    static void ShowTxt(std::string_view txt);

    // "1080x1920" for the current screen.
    static std::string ResolutionText();
    // The folder for shots of this resolution under `dataPath`: every "/Assets" in it becomes
    // "/<product>_Screenshot/<resolution>"; a path without one gets that folder appended.
    static std::filesystem::path ScreenshotFolder(const std::string& dataPath, std::string_view product,
                                                  std::string_view resolution);
    // A random version-4 UUID in its 36-character text form. It draws from a generator of its
    // own, so screenshots leave the game's random sequence untouched.
    static std::string NewGuid();

private:
    bool usingSingleScreenShot_ = false;
};
