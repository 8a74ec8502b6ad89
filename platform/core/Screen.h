#pragma once
// The screen in pixels, as the window (or the headless run) reports it.
namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    static void SetDpi(float dpi) { dpi_ = dpi; }

private:
    // A headless run sees a phone-sized portrait screen.
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline float dpi_ = 160.0f;
};

} // namespace engine
