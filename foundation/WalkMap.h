#pragma once
// A grid over a yard that says where the loader can drive, in the level's own x and z: the ground,
// kept clear of fences and buildings by the loader's half width. Bridge decks are cells of their
// own, passable only while their bridge is open; a ferry's two stops are joined by a ride. The level
// checks a layout's route on it before the level is played, and the autopilot finds its way on it.
//
// Filling allocates; searching does not, once the map has its size.
#include "platform/math/Vector.h"

#include <array>
#include <cstdint>
#include <vector>

class WalkMap {
public:
    using Cell = std::uint16_t;
    static constexpr Cell kBlocked = 0;
    static constexpr Cell kFree = 1;
    // Bridge k's deck is kBridge + k; ferry k's raft at stop s covers kFerry + 2k + s.
    static constexpr Cell kBridge = 0x100;
    static constexpr Cell kFerry = 0x200;
    static constexpr int kMaxBridges = 32;
    static constexpr int kMaxFerries = 8;
    static constexpr int kNone = -1;

    // What may be used right now.
    struct Passage {
        std::uint32_t openBridges = 0xffffffffu;
        // The stop each ferry's raft lies at; kNone: either (a level check asks whether a route
        // exists at all).
        std::array<int, kMaxFerries> ferryAt{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    };

    // An empty map (everything blocked) covering min..max with square cells of `cell` units.
    void Reset(engine::Vector2 min, engine::Vector2 max, float cell);
    // Sets every cell whose centre lies in the rectangle (turned by yaw degrees about the vertical,
    // as the world turns +Z toward +X) to `kind`.
    void Fill(engine::Vector2 center, engine::Vector2 size, float yawDegrees, Cell kind);
    // Blocks every cell closer than `grow` to the rectangle.
    void Block(engine::Vector2 center, engine::Vector2 size, float yawDegrees, float grow);
    // Blocks every cell closer than `grow` to the segment a-b.
    void BlockSegment(engine::Vector2 a, engine::Vector2 b, float grow);
    // Blocks every free cell within `by` of a blocked one (bridge decks and rafts keep their
    // cells): a wider berth for a driver who steers less closely than the map allows.
    void Narrow(float by);
    // Ferry k runs between these two points (its stops).
    void SetFerry(int ferry, engine::Vector2 stop0, engine::Vector2 stop1);

    // Marks every cell reachable from `from` under `passage`, with the way back to it. Returns
    // false when `from` has no passable cell near it, and leaves the last flood as it was.
    bool Flood(engine::Vector2 from, const Passage& passage);
    // The same flood spread over several calls, so that no frame searches a whole yard: begun
    // here (false, and nothing begun, when `from` has no passable cell near it; one still under
    // way is dropped), carried on by ContinueFlood over at most `cells` cells a call. Until it
    // has finished, every question below is answered from the last finished flood.
    bool BeginFlood(engine::Vector2 from, const Passage& passage);
    // True once the flood begun has finished (or when none is under way).
    bool ContinueFlood(int cells);
    bool flooding() const { return flooding_; }
    // The passage the last finished flood was made under.
    const Passage& floodedPassage() const { return passage_; }
    // After a flood: whether `to` (or a passable cell within `slack` of it) was reached.
    bool Reached(engine::Vector2 to, float slack = 1.0f) const;
    // After a flood: whether a flood begun from `from` now would start on a cell the last one
    // reached (true too when `from` has no passable cell near it: it would begin nowhere).
    bool Covers(engine::Vector2 from) const;
    // After a flood: about how far the drive to `to` is (negative when it was not reached).
    float Distance(engine::Vector2 to, float slack = 1.0f) const;
    // After a flood: the cells from `to` back to where the flood began, `to`'s end first, as
    // points. Empty when `to` was not reached. The returned list is reused by the next call.
    const std::vector<engine::Vector2>& WayBack(engine::Vector2 to, float slack = 1.0f);
    // Whether a straight drive from a to b stays on cells passable under the last flood's passage.
    bool Clear(engine::Vector2 a, engine::Vector2 b) const;
    // Where to head for from `from` on a way WayBack gave (of a flood begun at or near `from`; it
    // may have moved on since): the point farthest along the way that a straight drive from
    // `from` reaches, within `reach`. A ride ends the look ahead on the raft, unless `from` is
    // already on the crossing (aboard), when the look goes on from the far stop. With nothing
    // in sight, the way's point nearest to `from`; `from` itself for an empty way.
    engine::Vector2 Toward(const std::vector<engine::Vector2>& way, engine::Vector2 from, float reach) const;

    bool empty() const { return cells_.empty(); }
    std::size_t size() const { return cells_.size(); }
    Cell At(engine::Vector2 p) const;
    float cell() const { return cell_; }
    // Changes with every change to the cells or the ferries, so that what was worked out from them
    // can tell it is out of date; a copy keeps its original's.
    std::uint32_t revision() const { return revision_; }

private:
    friend class WayField;
    friend class WayBuild;
    int Index(engine::Vector2 p) const;
    engine::Vector2 Centre(int index) const;
    bool Passable(Cell c) const;
    static bool Passable(Cell c, const Passage& passage);
    int Nearest(engine::Vector2 p, float slack, bool reachedOnly) const;
    int Nearest(engine::Vector2 p, float slack, bool reachedOnly, const Passage& passage) const;
    template <class Inside> void ForCells(engine::Vector2 lo, engine::Vector2 hi, Inside inside, Cell kind);

    engine::Vector2 min_;
    float cell_ = 0.5f;
    int width_ = 0, height_ = 0;
    std::vector<Cell> cells_;
    struct Ferry {
        int stop[2] = {-1, -1};
    };
    std::array<Ferry, kMaxFerries> ferries_{};
    Passage passage_;
    // The flood: the cell each reached cell was reached from (-1 unreached, itself for the start).
    std::vector<int> from_;
    // Cells from the start, for each reached cell.
    std::vector<int> steps_;
    std::vector<int> queue_;
    std::size_t head_ = 0; // the next queued cell the flood under way looks round
    // The flood under way, swapped in once finished.
    std::vector<int> pendingFrom_, pendingSteps_;
    Passage pendingPassage_;
    int pendingStart_ = -1;
    bool flooding_ = false;
    std::vector<engine::Vector2> way_;
    std::vector<std::uint8_t> open_; // each cell passable under the passage of the flood under way
    int floodedFrom_ = -1;           // the start cell of the last flood
    bool changed_ = true;            // cells or ferries changed since the last flood
    std::uint32_t revision_ = 0;
};
