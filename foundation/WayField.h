#pragma once
// How far every cell of a walk map is from a goal, and which way to go from there: a search run
// once from the goal (not from the loader, which moves every frame), so that wherever the loader
// stands its drive to the goal and the way there are read off its cell. A goal may be many points,
// each with a label (every car of a yard): each cell then also says which of them is the nearest
// drive away.
//
// A field is built a slice at a time, by a WayBuild shared by all of a map's fields; until the new
// one is done, the last finished field answers. Building allocates only the first time a field
// of that map's size is built.
#include "foundation/WalkMap.h"
#include "platform/math/Vector.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class WayBuild;

class WayField {
public:
    static constexpr int kNone = -1;
    // A point of the goal: every cell passable under the field's passage within `slack` of it
    // counts as arrived.
    struct Source {
        engine::Vector2 at;
        float slack = 1.5f;
        int label = 0;
    };

    // Whether a finished field answers.
    bool ready() const { return !steps_.empty(); }
    // The passage the finished field was built under.
    const WalkMap::Passage& passage() const { return passage_; }
    // About how far the drive from `from` to the goal is (from the passable cell nearest to it,
    // as the loader's own flood would start); negative when no way leads there, or no field yet.
    float Distance(const WalkMap& map, engine::Vector2 from) const;
    // The label of the goal's point the drive from `from` ends at; kNone when none is reached.
    int Label(const WalkMap& map, engine::Vector2 from) const;
    // The cells from the goal back to `from`, the goal's end first, as WalkMap::WayBack gives
    // them; empty when no way leads there. The returned list is reused by the next call.
    const std::vector<engine::Vector2>& Way(const WalkMap& map, engine::Vector2 from) const;

private:
    friend class WayBuild;
    int Start(const WalkMap& map, engine::Vector2 from) const;

    WalkMap::Passage passage_;
    // The map's revision the field was searched on.
    std::uint32_t revision_ = 0;
    // The cost of the drive to the goal from each cell (kFar when unreached; a step along a row
    // or column costs kStraight), the step each cell's way takes first (an index into the
    // neighbour offsets, kRide, kArrived), and the label of where it ends.
    std::vector<std::uint16_t> steps_;
    std::vector<std::uint8_t> next_;
    std::vector<std::uint16_t> labels_;
    mutable std::vector<engine::Vector2> way_;
};

// Builds fields of one map, one at a time, over as many calls as the caller likes.
class WayBuild {
public:
    // Begins `field` anew from `sources` under `passage`; any build under way is dropped. The
    // field must stay where it is until the build is done or dropped.
    void Begin(WayField& field, const WalkMap& map, const WalkMap::Passage& passage,
               std::span<const WayField::Source> sources);
    // Begins `field` again from its own finished answers, as if built anew after the goal's points
    // labelled `gone` went and `added` came: only the cells whose way ended at a point gone are
    // searched again, from the cells round them and from the points added, so a crushed car in a
    // crowded yard costs its own neighbourhood, not the whole map. The distances are a whole
    // build's; of two equally short ways a cell may take the other. False (nothing begun) when
    // the field has no answers on this map's revision under `passage` to start from.
    bool Repair(WayField& field, const WalkMap& map, const WalkMap::Passage& passage,
                std::span<const int> gone, std::span<const WayField::Source> added);
    // Carries the build on over at most `cells` cells; true once it is done (or none is under
    // way), when the field answers from it.
    bool Continue(int cells);
    // Builds it whole, at once (for a level's checks and the tests).
    void Whole();
    void Drop() { field_ = nullptr; }
    const WayField* building() const { return field_; }

private:
    // What a whole search and a repair set up alike: the field worked on, the map's mask, empty queues.
    void Start(WayField& field, const WalkMap& map, const WalkMap::Passage& passage);
    void Mask(const WalkMap& map, const WalkMap::Passage& passage);
    void Seed(std::span<const WayField::Source> sources);
    // Carries a repair's copy of its field on over `cells` cells; true once done and seeded.
    bool CopyForRepair(std::size_t cells);

    WayField* field_ = nullptr;
    const WalkMap* map_ = nullptr;
    WalkMap::Passage passage_;
    std::uint32_t revision_ = 0;
    std::vector<std::uint16_t> steps_;
    std::vector<std::uint8_t> next_;
    std::vector<std::uint16_t> labels_;
    // Whether each cell is passable under the passage, and whether a way may pass over it at all
    // (a raft at either stop, which the ride reaches).
    // Worked out again only for another map, passage or revision of the map.
    std::vector<std::uint8_t> open_, onWay_;
    const WalkMap* maskedMap_ = nullptr;
    std::uint32_t maskedRevision_ = 0;
    WalkMap::Passage maskedPassage_;
    // Cells waiting to be looked round, by their cost (a ring: no step costs more than it holds).
    static constexpr std::size_t kBuckets = 8;
    std::array<std::vector<int>, kBuckets> buckets_;
    std::size_t queued_ = 0;
    int cost_ = 0;
    // A repair's kept cells bordering the ones searched again, by cost: each is looked round again
    // once the search comes to its cost.
    std::vector<std::pair<std::uint16_t, int>> edge_;
    std::size_t nextEdge_ = 0;
    std::vector<std::uint8_t> goneLabels_;
    std::vector<WayField::Source> added_;
    std::vector<int> cleared_;
    std::size_t copied_ = 0;
    bool copying_ = false;
};
