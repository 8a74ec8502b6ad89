#include "devtools/DrawLine.h"

#include "platform/core/Node.h"
#include "platform/graphics/DebugDraw.h"

// Drawn after every Update so the sphere sits where the node ends the frame.
void DrawLine::LateUpdate() {
    if (!engine::DebugDraw::visible()) return;
    engine::DebugDraw::DrawSphere(node().position(), size);
}
