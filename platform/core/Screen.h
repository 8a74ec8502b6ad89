#pragma once
// The screen in pixels, as the window (or the headless run) reports it, and the part of it a
// phone leaves clear of its notch, rounded corners and home bar (the safe area).
namespace engine {

struct ScreenInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};
// In pixels from the bottom-left corner.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

class Screen {
public:
    using Insets = ScreenInsets;
    using Area = ScreenArea;

    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    static void SetDpi(float dpi) { dpi_ = dpi; }

    // What the screen's edges cover, in pixels; negative values count as none.
    static const Insets& safeInsets() { return insets_; }
    static void SetSafeInsets(Insets insets) { insets_ = insets; }
    // Never empty: insets that would leave less than a pixel either way are ignored on that axis.
    static Area safeArea() {
        const auto clear = [](int v) { return v > 0 ? v : 0; };
        Area a{clear(insets_.left), clear(insets_.bottom), width_, height_};
        a.width = width_ - a.x - clear(insets_.right);
        a.height = height_ - a.y - clear(insets_.top);
        if (a.width < 1) a.x = 0, a.width = width_;
        if (a.height < 1) a.y = 0, a.height = height_;
        return a;
    }

private:
    // A headless run sees a phone-sized portrait screen.
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline float dpi_ = 160.0f;
    static inline Insets insets_;
};

} // namespace engine
