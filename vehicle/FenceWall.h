#pragma once
// A level-building tool: raises an invisible solid wall along every segment of a path of marker
// nodes. Run on demand while a level is built; the walls it makes are then part of the level, and
// the component does nothing while the game is played.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

#include <functional>
#include <string>

class FenceWall : public engine::Component {
    ENGINE_COMPONENT(FenceWall)

public:
    // x: wall thickness; y: wall height.
    engine::Vector2 Size{1.0f, 10.0f};
    // Extra length beyond the distance between a wall's two points, so corners close.
    float BareSize = 0.5f;
    // Its direct children, in order, are the path points.
    engine::Ref<engine::Node> PathParent;
    // Also close the path from the last point back to the first.
    bool IsClose = false;
    // Draw the path's segments in the editing view.
    bool IsGizmos = false;

    // Name of the container the walls live under, a direct child of this node.
    static inline const std::string kContainer = "FenceWall";
    // Name of the physics layer the walls are put on.
    static inline const std::string kWallLayer = "Wall";

    // Rebuilds every wall of the path, replacing the ones built before.
    void CreateFenceWall();
    // Calls onTraverse(a, b) for every segment; a path needs at least three points.
    void TraversePath(const std::function<void(engine::Node& a, engine::Node& b)>& onTraverse) const;
    // One wall from pos1 to pos2, handed to onCreate.
    void CreateWall(const engine::Node& pos1, const engine::Node& pos2,
                    const std::function<void(engine::Node& wall)>& onCreate);
    // The editing view's lines, one a segment.
    void OnDrawGizmos() const;
};
