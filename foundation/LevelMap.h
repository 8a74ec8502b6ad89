#pragma once
// A level's drivable ground for whoever needs to find a way across it (the autopilot): the walk
// map in the level's own frame, filled the first time it is asked for, and the pieces whose state
// decides what may be used now: each bridge (open while active) and each ferry's raft and stops.
#include "foundation/WalkMap.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <functional>
#include <vector>

class LevelMap : public engine::Component {
    ENGINE_COMPONENT(LevelMap)
public:
    // Lays the level out on an empty map; set by the level's builder.
    std::function<void(WalkMap&)> fill;
    // Bridge k of the map: its deck, shown once paid for.
    std::vector<engine::Ref<engine::Node>> bridges;
    struct Ferry {
        engine::Ref<engine::Node> raft;
        // Near stop first, as the map numbers them.
        engine::Ref<engine::Node> stops[2];
    };
    std::vector<Ferry> ferries;

    WalkMap& map();
    // The bridges open and the stop each raft lies at, as things stand.
    WalkMap::Passage Passage() const;
    // Copies of the map narrowed by `by` (WalkMap::Narrow), for a planner that floods maps of its
    // own: made ahead, up to `copies` of them, by pieces of the level's build, so that the frame
    // the level comes into play does not make them. Each copy is taken once; with none left,
    // TakeNarrowed makes one.
    void MakeNarrowed(float by, std::size_t copies);
    WalkMap TakeNarrowed(float by);

private:
    WalkMap map_;
    float narrowedBy_ = 0.0f;
    std::vector<WalkMap> narrowed_;
};
