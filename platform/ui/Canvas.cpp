/*
 * Fits screen canvases over the safe area, finds the canvas a node belongs to, and lists the
 * outermost canvases in drawing order. Canvases join a shared static list in OnEnable and leave it
 * in OnDisable; Collect and FitAllToScreen walk that list and pass over nested canvases.
 * FitToScreen divides the safe area by scaleFactor and scales the node by the same number, so the
 * two cancel out to cover the area.
 */
#include "platform/ui/Canvas.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

struct CanvasRegistryReset {
    static void Reset() {
        // List and counter restart together, so new serials are never compared with old ones.
        Canvas::enabled_.clear();
        Canvas::nextSerial_ = 0;
    }
};

ENGINE_REGISTER_RESET(Canvas, [] { CanvasRegistryReset::Reset(); });

void Canvas::setRenderMode(RenderMode mode) {
    renderMode_ = mode;
    if (isScreenSpace() && isActiveAndEnabled()) FitToScreen();
}

float Canvas::scaleFactor() const {
    if (!isScreenSpace()) return 1.0f;
    const Screen::Area area = Screen::safeArea();
    // Working in logarithms makes the blend below a geometric one. A safe area of 1080x2400 has
    // ratios 1 and 1.25: Expand takes 1, for a canvas of 1080x2400 units, while a match of 0.5
    // gives about 1.118.
    const float logW = std::log2(static_cast<float>(area.width) / kReferenceWidth);
    const float logH = std::log2(static_cast<float>(area.height) / kReferenceHeight);
    if (screenMatch_ == ScreenMatch::Expand) return std::exp2(std::min(logW, logH));
    const float m = std::clamp(match_, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * m);
}

RectTransform& Canvas::rectTransform() const {
    return EnsureRectTransform(node());
}

void Canvas::FitToScreen() {
    if (!isScreenSpace()) return;
    const float s = scaleFactor();
    RectTransform& rt = rectTransform();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.setPivot({0.5f, 0.5f});
    const Screen::Area area = Screen::safeArea();
    const Vector2 size{static_cast<float>(area.width) / s, static_cast<float>(area.height) / s};
    // Must be compared before the new size is stored, or no change would ever be seen.
    const bool resized = !(rt.sizeDelta() == size);
    rt.setSizeDelta(size);
    Node& n = node();
    n.setPosition({static_cast<float>(area.x) + static_cast<float>(area.width) * 0.5f,
                   static_cast<float>(area.y) + static_cast<float>(area.height) * 0.5f, 0.0f});
    n.setRotation(Quaternion::identity());
    n.setLocalScale({s, s, s});
    // A new shape of screen: what is anchored to an edge or corner goes with it.
    if (resized)
        for (Node* child : n.children()) RectTransform::FollowAnchorsBelow(*child);
}

Canvas* Canvas::RootCanvasOf(const Node& node) {
    Canvas* root = nullptr;
    // The climb goes on past the first match, so the last enabled canvas found is the outermost;
    // disabled ones are passed over.
    for (const Node* n = &node; n; n = n->parent())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

Canvas* Canvas::ScreenCanvasOf(const Node& node) {
    Canvas* root = RootCanvasOf(node);
    return root && root->isScreenSpace() ? root : nullptr;
}

void Canvas::Collect(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : enabled_)
        if (RootCanvasOf(c->node()) == c) out.push_back(c);
    const auto before = [](const Canvas* a, const Canvas* b) {
        if (a->isScreenSpace() != b->isScreenSpace()) return !a->isScreenSpace();
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        return a->serial_ < b->serial_;
    };
    // Insertion sort: a handful of canvases, and unlike std::stable_sort it allocates nothing.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

glm::mat4 Canvas::ScreenProjection(int screenWidth, int screenHeight) {
    return glm::orthoLH_NO(0.0f, static_cast<float>(screenWidth), 0.0f, static_cast<float>(screenHeight),
                           -kScreenDepth, kScreenDepth);
}

void Canvas::FitAllToScreen() {
    for (Canvas* c : enabled_)
        if (c->isScreenSpace() && RootCanvasOf(c->node()) == c) c->FitToScreen();
}

void Canvas::Awake() {
    // Given here rather than in OnEnable, so switching a canvas off and on keeps its place among
    // equal orders.
    serial_ = nextSerial_++;
    EnsureRectTransform(node());
    scene().System<EventSystem>();
}

void Canvas::OnEnable() {
    // A second entry would make Collect return the canvas twice.
    if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
    if (isScreenSpace() && RootCanvasOf(node()) == this) FitToScreen();
}

void Canvas::OnDisable() {
    std::erase(enabled_, this);
}

} // namespace engine
