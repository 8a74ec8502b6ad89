#pragma once
// The root of a piece of UI. A screen canvas's world units are screen pixels from the bottom-left
// corner; its own node is placed and scaled every frame over the screen's safe area (clear of a
// phone's notch and home bar) so that one canvas unit is one pixel of the 1080x1920 reference
// screen, scaled to that area. A world canvas is placed by its node like any other object and
// drawn in the 3D world.
#include "platform/core/Component.h"

#include <glm/mat4x4.hpp>
#include <vector>

namespace engine {

class RectTransform;

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    // Depth of the box in which 3D objects under a screen canvas are drawn, canvas z -D..D.
    static constexpr float kScreenDepth = 10000.0f;

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode mode);
    bool isScreenSpace() const { return renderMode_ == RenderMode::ScreenSpace; }
    // Canvases draw in this order, higher on top (world canvases before screen canvases); equal
    // orders keep creation order.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    // A world canvas drawn over the whole world instead of hiding behind what stands in front of
    // it: a label that must stay readable whatever flies or stands between it and the camera.
    bool overlay() const { return overlay_; }
    void setOverlay(bool on) { overlay_ = on; }
    // How the reference screen is scaled to the safe area. Expand (the default): by the tighter
    // of width and height, so all of the reference screen fits on every shape, a tall phone
    // gaining room above and below, a squat tablet at the sides. MatchWidthOrHeight: by a blend
    // of both, weighted by matchWidthOrHeight (0 the width, 1 the height), which cuts off the
    // sides of a screen narrower than the reference.
    enum class ScreenMatch { Expand, MatchWidthOrHeight };
    ScreenMatch screenMatch() const { return screenMatch_; }
    void setScreenMatch(ScreenMatch mode) { screenMatch_ = mode; }
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match) { match_ = match; }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    RectTransform& rectTransform() const;
    // Puts a screen canvas's node over the safe area at the current screen size.
    void FitToScreen();

    // The screen canvas a node lies under, or nullptr (also when the outermost canvas above it is
    // a world canvas).
    static Canvas* ScreenCanvasOf(const Node& node);
    // The outermost canvas above the node (itself included), screen or world.
    static Canvas* RootCanvasOf(const Node& node);
    // Every enabled outermost canvas, screen canvases in drawing order after the world canvases.
    static void Collect(std::vector<Canvas*>& out);
    // Orthographic projection of screen-canvas space (world units = screen pixels) onto the
    // screen: x 0..width, y 0..height, +Z into the screen.
    static glm::mat4 ScreenProjection(int screenWidth, int screenHeight);
    // Fits every enabled screen canvas to the screen (the UI system does this each frame).
    static void FitAllToScreen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpace;
    int sortingOrder_ = 0;
    bool overlay_ = false;
    ScreenMatch screenMatch_ = ScreenMatch::Expand;
    float match_ = 0.5f;
    long long serial_ = 0;
    static inline std::vector<Canvas*> enabled_;
    static inline long long nextSerial_ = 0;
    friend struct CanvasRegistryReset;
};

} // namespace engine
