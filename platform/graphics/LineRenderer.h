#pragma once
// A polyline drawn as a flat ribbon of `width` world units that turns to face the camera.
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <span>
#include <vector>

namespace engine {

class LineRenderer : public Component {
    ENGINE_COMPONENT(LineRenderer)
public:
    int positionCount() const { return static_cast<int>(points_.size()); }
    // Growing keeps the points already set; new ones start at the origin. Shrinking and growing
    // again within the largest count used so far does not allocate.
    void setPositionCount(int count);
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> positions);
    const std::vector<Vector3>& positions() const { return points_; }

    float width() const { return width_; }
    void setWidth(float width) { width_ = width; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // Points in world space, or in the node's own space when false.
    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool on) { useWorldSpace_ = on; }
    // Lines of a higher sorting layer draw over lower ones.
    int sortingLayerID() const { return sortingLayerID_; }
    void setSortingLayerID(int id) { sortingLayerID_ = id; }

    static const std::vector<LineRenderer*>& all() { return all_; }
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vector3> points_;
    float width_ = 0.1f;
    Color color_ = Color::white();
    bool useWorldSpace_ = true;
    int sortingLayerID_ = 0;
    static inline std::vector<LineRenderer*> all_;
};

} // namespace engine
