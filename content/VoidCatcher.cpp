#include "content/VoidCatcher.h"

#include "content/Layers.h"
#include "content/WorldParts.h"

#include "foundation/NameManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Whatever falls off the world ends here: a piece is switched off (its pool keeps it), the
// loader is put back where it started, standing still.
class VoidCatcher : public engine::Component {
    ENGINE_COMPONENT(VoidCatcher)
public:
    engine::Vector3 start;

    void OnTriggerEnter(engine::Collider& other) override {
        engine::Rigidbody* body = other.attachedRigidbody();
        engine::Node& fallen = body ? body->node() : other.node();
        if (fallen.CompareTag(NameManager::Player)) {
            fallen.setPosition(start);
            fallen.setRotation(engine::Quaternion::identity());
            if (body) body->setVelocity(engine::Vector3::zero());
            return;
        }
        fallen.SetActive(false);
    }
};

} // namespace

namespace content {

void AddVoidCatcher(engine::Scene& scene, engine::Vector3 start) {
    engine::Node* floor = scene.CreateNode("[Void]");
    floor->setPosition({0, -40.0f, 0});
    AddBox(*floor, {4000, 20, 4000}, {}, true, layers::Void);
    floor->AddComponent<VoidCatcher>()->start = start;
}

} // namespace content
