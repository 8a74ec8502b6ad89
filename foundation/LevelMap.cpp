#include "foundation/LevelMap.h"

#include "platform/core/Node.h"

WalkMap& LevelMap::map() {
    if (map_.empty() && fill) fill(map_);
    return map_;
}

WalkMap::Passage LevelMap::Passage() const {
    WalkMap::Passage p;
    p.openBridges = 0;
    for (std::size_t k = 0; k < bridges.size() && k < WalkMap::kMaxBridges; ++k)
        if (const engine::Node* b = bridges[k].get(); b && b->activeSelf()) p.openBridges |= 1u << k;
    for (std::size_t k = 0; k < ferries.size() && k < WalkMap::kMaxFerries; ++k) {
        const engine::Node* raft = ferries[k].raft.get();
        if (!raft) continue;
        // The stop the raft lies nearer to; while it moves, neither end can be boarded anyway.
        float best = 1e30f;
        for (int s = 0; s < 2; ++s)
            if (const engine::Node* stop = ferries[k].stops[s].get()) {
                const float d = engine::Vector3::Distance(raft->position(), stop->position());
                if (d < best) best = d, p.ferryAt[k] = s;
            }
    }
    return p;
}
