/*
 * Switches the body's gravity on while the flag is set; the first touch of a node tagged as ground
 * then hands the children to no parent and switches the container off.
 */
#include "vehicle/ContainerController.h"

#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

#include <vector>

void ContainerController::Update() {
    if (!down) return;
    if (auto* body = GetComponent<engine::Rigidbody>()) body->setUseGravity(true);
}

void ContainerController::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.collider || !collision.collider->node().CompareTag(NameManager::Ground)) return;
    // Copied: detaching changes the list being walked.
    const std::vector<engine::Node*> items = node().children();
    for (engine::Node* item : items) {
        engine::Log::Info("item:" + item->name());
        item->SetParent(nullptr, true);
    }
    // Comes after the detaching, since items still parented here would be switched off along with
    // the container.
    node().SetActive(false);
}
