#pragma once
// The root of a piece of UI. A screen canvas's world units are screen pixels from the bottom-left
// corner; its own node is placed and scaled every frame so that one canvas unit is one pixel of
// the 1080x1920 reference screen, scaled to the real screen. A world canvas is placed by its node
// like any other object and drawn in the 3D world.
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
    // 0 scales with the screen's width, 1 with its height; in between, a blend of both.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match) { match_ = match; }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    RectTransform& rectTransform() const;
    // Puts a screen canvas's node over the whole screen at the current screen size.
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
    float match_ = 0.5f;
    long long serial_ = 0;
    static inline std::vector<Canvas*> enabled_;
    static inline long long nextSerial_ = 0;
    friend struct CanvasRegistryReset;
};

} // namespace engine
