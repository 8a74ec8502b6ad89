/*
 * Destroys at most one switched-off child on each fifth frame, skipping children whose destruction
 * is already pending and leaving the walk right after Destroy.
 */
#include "economy/RecycleBin.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void RecycleBin::Update() {
    if (engine::Time::frameCount() % 5 != 0) return;
    for (engine::Node* child : node().children()) {
        if (child->activeSelf() || child->destroyPending()) continue;
        scene().Destroy(child);
        return;
    }
}
