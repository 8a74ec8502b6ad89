/*
 * Turns anchors, pivot and size offset into a rectangle, and converts between the node's local
 * position and its offset from the anchors. Sizes come from above: rect() asks parentRect(), which
 * asks the parent's rect(), so nothing is cached and a changed parent shows at once. Only the
 * place has to be kept up: setting the anchored position records the anchor reference, and
 * FollowAnchors later moves the node by the difference.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace engine {
namespace {

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

} // namespace

RectTransform& EnsureRectTransform(Node& node) {
    if (auto* rt = node.GetComponent<RectTransform>()) return *rt;
    return *node.AddComponent<RectTransform>();
}

Rect RectTransform::parentRect() const {
    const Node* parent = node().parent();
    const RectTransform* p = parent ? parent->GetComponent<RectTransform>() : nullptr;
    return p ? p->rect() : Rect();
}

// With a parent rectangle from (-100, -50) to (100, 50), both anchors at (1, 1) give (100, 50).
// When the anchors differ, the pivot picks the point between them.
Vector2 RectTransform::anchorReference() const {
    const Rect parent = parentRect();
    const Vector2 anchor = Lerp2(anchorMin_, anchorMax_, pivot_);
    return parent.min() + Vector2::Scale(anchor, parent.size());
}

Vector2 RectTransform::anchoredPosition() const {
    return static_cast<Vector2>(node().localPosition()) - anchorReference();
}

void RectTransform::setAnchoredPosition(Vector2 p) {
    const Vector2 local = anchorReference() + p;
    node().setLocalPosition({local.x, local.y, node().localPosition().z});
    // Without this, the next FollowAnchors would add a shift this position already includes.
    RememberAnchors();
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 p = anchoredPosition();
    return {p.x, p.y, node().localPosition().z};
}

void RectTransform::setAnchoredPosition3D(Vector3 p) {
    const Vector2 local = anchorReference() + Vector2(p.x, p.y);
    node().setLocalPosition({local.x, local.y, p.z});
    RememberAnchors();
}

void RectTransform::FollowAnchors() {
    const Vector2 now = anchorReference();
    // The first call only records the reference. The shift is added to the present position, so an
    // offset made by moving the node directly is kept.
    if (placed_ && !(now == layoutReference_)) {
        const Vector2 shift = now - layoutReference_;
        node().setLocalPosition(node().localPosition() + Vector3(shift.x, shift.y, 0.0f));
    }
    layoutReference_ = now;
    placed_ = true;
}

void RectTransform::FollowAnchorsBelow(Node& root) {
    if (auto* rt = root.GetComponent<RectTransform>()) rt->FollowAnchors();
    for (Node* child : root.children()) FollowAnchorsBelow(*child);
}

// In a parent 200 wide, anchors 0 to 1 and a size delta of -20 give 180, and a pivot of 0.5 puts
// the left edge at -90.
Rect RectTransform::rect() const {
    const Vector2 span = Vector2::Scale(anchorMax_ - anchorMin_, parentRect().size());
    const Vector2 size = span + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::setSize(Vector2 size) {
    sizeDelta_ = size - Vector2::Scale(anchorMax_ - anchorMin_, parentRect().size());
}

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    // Comes last because it measures from the anchors just set.
    setAnchoredPosition({0, 0});
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Node& n = node();
    return {n.TransformPoint({r.x, r.y, 0}), n.TransformPoint({r.x, r.y + r.height, 0}),
            n.TransformPoint({r.x + r.width, r.y + r.height, 0}), n.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::worldRect() const {
    const auto c = GetWorldCorners();
    Vector2 lo{c[0].x, c[0].y}, hi = lo;
    for (const Vector3& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    const Vector3 a = node().InverseTransformPoint({screen.x, screen.y, 0.0f});
    const Vector3 b = node().InverseTransformPoint({screen.x, screen.y, 1.0f});
    const Vector3 d = b - a;
    // A rectangle seen edge-on has no single hit point.
    if (std::fabs(d.z) < 1e-9f) return false;
    // Slides along the line to local z = 0: from a.z = -2 with d.z = 1 the factor is 2.
    const Vector3 hit = a + d * (-a.z / d.z);
    local = {hit.x, hit.y};
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

} // namespace engine
