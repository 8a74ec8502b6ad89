#pragma once
// The layout rectangle of a UI node. The node's transform stays the truth: the anchored position
// is read from and written to the node's local position, measured from the anchor reference point
// in the parent's rectangle, so code that moves, scales or turns the node moves its rectangle too.
#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

#include <array>

namespace engine {

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    // Anchors and pivot are fractions of the parent's rectangle and of this one (0,0 bottom-left).
    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v) { anchorMax_ = v; }
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin_ = min, anchorMax_ = max; }
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v) { pivot_ = v; }
    // Size beyond what the anchors span (with equal anchors: the size itself).
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v) { sizeDelta_ = v; }

    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 p);
    Vector3 anchoredPosition3D() const;
    void setAnchoredPosition3D(Vector3 p);

    // The rectangle in the node's own space: its pivot at the origin.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Sets sizeDelta so that the rectangle has this size with the current anchors.
    void setSize(Vector2 size);
    // Anchors spanning the parent, no margins.
    void Stretch();

    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The box around the world corners in x and y (screen pixels under a screen canvas).
    Rect worldRect() const;
    // Whether the ray straight into the screen (+Z) through this screen pixel meets the rectangle.
    bool ContainsScreenPoint(Vector2 screen) const;
    // The point of the rectangle's plane hit by that ray, in the node's space.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;

    // The anchor reference point, in the parent's space.
    Vector2 anchorReference() const;
    // The parent's rectangle in the parent's space (empty when the parent has no RectTransform).
    Rect parentRect() const;

    // Keeps the node where its anchors put it after the parent's rectangle has changed size (a
    // resized window): moves it by how far its anchor reference has moved since it was placed.
    void FollowAnchors();
    // FollowAnchors for this node and everything below it.
    static void FollowAnchorsBelow(Node& root);

private:
    void RememberAnchors() {
        layoutReference_ = anchorReference();
        placed_ = true;
    }

    Vector2 layoutReference_;
    bool placed_ = false;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

// The node's RectTransform, added (with its defaults) when it has none.
RectTransform& EnsureRectTransform(Node& node);

} // namespace engine
