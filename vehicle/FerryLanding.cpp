#include "vehicle/FerryLanding.h"

#include "platform/math/Vector.h"

void FerryLanding::Update() {
    const engine::Node* f = ferry.get();
    const engine::Node* s = stop.get();
    engine::Node* g = gate.get();
    if (!f || !s || !g) return;
    const engine::Node* p = player.get();
    const bool docked = engine::Vector3::Distance(f->position(), s->position()) < 0.05f;
    const bool aboard = p && p->parent() == f;
    const bool shut = !docked && !aboard;
    if (g->activeSelf() != shut) g->SetActive(shut);
    // Open while the raft moves (it would run into it) and while the loader rides.
    if (engine::Node* b = back.get(); b && b->activeSelf() != (docked && !aboard))
        b->SetActive(docked && !aboard);
}
