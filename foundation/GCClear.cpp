#include "foundation/GCClear.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void GCClear::Update() {
    if (engine::Time::frameCount() % 5 != 0) return;
    // A child already on its way out would waste this frame's turn.
    for (engine::Node* child : node().children()) {
        if (child->destroyPending()) continue;
        scene().Destroy(child);
        return;
    }
}
