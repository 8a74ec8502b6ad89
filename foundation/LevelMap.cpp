/*
 * Keeps a level's walk map and a stock of narrowed copies, and reads from the scene which bridges
 * and ferry stops are usable. MakeNarrowed builds its first copy through map(), which fills the
 * map on demand; TakeNarrowed moves copies out and makes one when the stock is empty or of another
 * width.
 */
#include "foundation/LevelMap.h"

#include "platform/core/Node.h"

#include <utility>

WalkMap& LevelMap::map() {
    if (map_.empty() && fill) fill(map_);
    return map_;
}

void LevelMap::MakeNarrowed(float by, std::size_t copies) {
    if (by != narrowedBy_) {
        narrowed_.clear();
        narrowedBy_ = by;
    }
    narrowed_.reserve(copies);
    while (narrowed_.size() < copies) {
        // Narrow runs once per stock: later copies duplicate the first, already narrowed one.
        if (!narrowed_.empty()) {
            narrowed_.push_back(narrowed_.front());
            continue;
        }
        narrowed_.push_back(map());
        narrowed_.back().Narrow(by);
    }
}

WalkMap LevelMap::TakeNarrowed(float by) {
    if (by != narrowedBy_ || narrowed_.empty()) MakeNarrowed(by, 1);
    WalkMap taken = std::move(narrowed_.back());
    narrowed_.pop_back();
    return taken;
}

WalkMap::Passage LevelMap::Passage() const {
    WalkMap::Passage p;
    p.openBridges = 0;
    // Bridge k sets bit k, so bridges 0 and 2 active give 5.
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
                // Strictly nearer wins, so a raft midway counts as at stop 0.
                if (d < best) best = d, p.ferryAt[k] = s;
            }
    }
    return p;
}
