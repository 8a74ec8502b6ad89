/*
 * Walks the path's points in pairs and builds one box collider for each pair, gathered under a
 * container that is replaced on each rebuild. The same walk draws the editing lines, so these show
 * the segments that would get walls.
 */
#include "vehicle/FenceWall.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"

#include <cmath>

void FenceWall::TraversePath(const std::function<void(engine::Node& a, engine::Node& b)>& onTraverse) const {
    const engine::Node* path = PathParent.get();
    if (!path) return;
    const int n = path->childCount();
    if (n < 3) return;
    // With four points this gives 0-1, 1-2 and 2-3; a closed path adds 3-0 in the last round,
    // where i equals n.
    for (int i = 1; i <= n; ++i) {
        if (i == n && !IsClose) break;
        engine::Node* a = path->GetChild(i - 1);
        engine::Node* b = path->GetChild(i == n ? 0 : i);
        if (onTraverse) onTraverse(*a, *b);
    }
}

void FenceWall::CreateWall(const engine::Node& pos1, const engine::Node& pos2,
                           const std::function<void(engine::Node& wall)>& onCreate) {
    engine::Node* wall = scene().CreateNode(pos1.name() + "->" + pos2.name());
    const engine::Vector3 p1 = pos1.position(), p2 = pos2.position();
    const float d = engine::Vector3::Distance(p1, p2);
    // The box runs along the wall's local x and stands on its origin. Points 5 apart with BareSize
    // 0.5 give a length of 5.5, a quarter unit past each point.
    wall->AddComponent<engine::BoxCollider>(engine::BoxCollider::Def{
        .center = {0, Size.y * 0.5f, 0}, .size = {d + BareSize, Size.y, Size.x}, .isTrigger = false});
    wall->SetParent(&node(), true);
    const int layer = engine::LayerMask::NameToLayer(kWallLayer);
    if (layer >= 0)
        wall->setLayer(layer);
    else
        engine::Log::Error("FenceWall: no physics layer is named \"" + kWallLayer + "\"; " + wall->name() +
                           " stays on its default layer");
    wall->setPosition(p1 + (p2 - p1).normalized() * d * 0.5f);
    // From (0, 0, 0) to (3, 0, 4) this is asin(-4 / 5), about -53 degrees. Walked the other way
    // the sine turns positive, and the flip below brings it back to -53, so both directions give
    // the same wall.
    float yaw = std::asin((p1.z - p2.z) / d) * 57.29578f;
    if (p1.x - p2.x > 0) yaw = -yaw;
    wall->setRotation(engine::Quaternion::Euler(0, yaw, 0));
    if (onCreate) onCreate(*wall);
}

void FenceWall::CreateFenceWall() {
    if (!PathParent.get()) return;
    for (engine::Node* child : node().children())
        if (child->name() == kContainer) {
            // Leaving the loop at once matters, because destroying the child changes the list
            // being walked.
            scene().DestroyImmediate(child);
            break;
        }
    engine::Node* container = scene().CreateNode(kContainer);
    TraversePath([&](engine::Node& a, engine::Node& b) {
        CreateWall(a, b, [container](engine::Node& wall) { wall.SetParent(container, true); });
    });
    container->SetParent(&node(), true);
}

void FenceWall::OnDrawGizmos() const {
    if (!IsGizmos) return;
    TraversePath(
        [](engine::Node& a, engine::Node& b) { engine::DebugDraw::DrawLine(a.position(), b.position()); });
}
