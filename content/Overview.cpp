// A view over the whole of the first yard, for pictures of it: the camera leaves the loader and
// looks down on the yard from high above its far end's near side.
#include "content/Game.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/graphics/VirtualCamera.h"
#include "vehicle/CameraControl.h"

#include <algorithm>
#include <cmath>

namespace content {

void LookOverYard(engine::Scene& scene, const LevelData& yard) {
    engine::Node* rig = nullptr;
    for (engine::Node* root : scene.roots())
        if (root->name() == "CM vcam") rig = root;
    auto* view = rig ? rig->GetComponent<engine::VirtualCamera>() : nullptr;
    if (!view) return;
    if (auto* control = rig->GetComponent<CameraControl>()) control->setEnabled(false);
    float minZ = 0, maxZ = 0, halfWidth = 0;
    for (const LevelArea& g : yard.grounds) {
        minZ = std::min(minZ, g.center.y - g.size.y * 0.5f);
        maxZ = std::max(maxZ, g.center.y + g.size.y * 0.5f);
        halfWidth = std::max(halfWidth, std::fabs(g.center.x) + g.size.x * 0.5f);
    }
    // Tilted 60 degrees down, far enough back that the yard's length fills the portrait screen.
    constexpr float kPitch = 60.0f, kFov = 50.0f;
    const float length = std::max(maxZ - minZ, halfWidth * 2.0f * 16.0f / 9.0f);
    const float distance = length * 0.55f / std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    const float pitch = kPitch * 3.14159265f / 180.0f;
    const engine::Vector3 middle{0, 0, (minZ + maxZ) * 0.5f};
    view->setFollow(nullptr);
    view->setFieldOfView(kFov);
    rig->setPosition(middle + engine::Vector3{0, std::sin(pitch) * distance, -std::cos(pitch) * distance});
    rig->setRotation(engine::Quaternion::Euler(kPitch, 0, 0));
}

} // namespace content
