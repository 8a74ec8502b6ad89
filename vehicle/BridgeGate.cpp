/*
 * Sets the gate each frame to the opposite of the bridge's active state, and keeps an active price
 * tag at its place relative to this node.
 */
#include "vehicle/BridgeGate.h"

void BridgeGate::Update() {
    const CreateBridge* s = site.get();
    engine::Node* g = gate.get();
    if (!s || !g) return;
    const engine::Node* b = s->bridge.get();
    // A missing bridge counts as closed, so the gate stands.
    const bool open = b && b->activeSelf();
    if (g->activeSelf() == open) g->SetActive(!open);
    engine::Node* tag = s->cost.get();
    const engine::Node* at = s->UIPos.get();
    if (tag && at && tag->activeSelf()) tag->setPosition(node().TransformPoint(at->localPosition()));
}

void BridgeGate::OnDisable() {
    const CreateBridge* s = site.get();
    if (engine::Node* tag = s ? s->cost.get() : nullptr) tag->SetActive(false);
}
