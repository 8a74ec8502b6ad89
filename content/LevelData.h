#pragma once
// What a yard holds, as read from its level file (docs/LEVELS.md describes the format). Positions
// are in the level's own frame: x to the right, z away from the camera, y up; the loader starts at
// the origin facing +Z. A 2D position is (x, z).
#include "platform/math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content {

struct LevelArea {
    std::string name;
    engine::Vector2 center;
    engine::Vector2 size;
};

// The kinds of machine a yard may hold; content/Machines.h describes each (what a level file calls
// it, how it is built, where the guide leads to it).
enum class MachineKind { Recycler, IronFactory, PartFactory, SellPoint, UpgradePad };

struct LevelMachine {
    MachineKind kind = MachineKind::Recycler;
    // Where its building stands (kinds with a building).
    engine::Vector2 building;
    // The building's turn about the vertical: 90 faces its door toward +X.
    float yaw = 0;
    LevelArea pad;
    // Where the stock board stands (x, height, z); unused for machines without one.
    engine::Vector3 board;
};

struct LevelCarGroup {
    std::string kind;
    int count = 0;
    std::int32_t coinCount = 0;
    std::int32_t partCount = 0;
    std::int32_t maxAmount = 100;
    // Either a grid: rows of `columns` cars spread evenly over the area, loosely scattered...
    LevelArea area;
    int columns = 0;
    float scatter = 1.2f;
    // ...or each car's place (x, z) and turn.
    struct Spot {
        engine::Vector2 at;
        float yaw = 0;
    };
    std::vector<Spot> spots;
};

// A bridge runs along +Z from its near bank to its far bank; its purchase zone waits on the near bank.
struct LevelBridge {
    std::string zone;
    std::int32_t price = 0;
    float x = 0;
    float nearZ = 0, farZ = 0;
    float width = 7;
    // Where the price tag stands, in the zone's frame.
    engine::Vector3 label{0, 3.6f, 3.5f};
};

// A raft across water along +Z: it lies at the near bank and carries the loader to the far one.
struct LevelFerry {
    std::string name;
    float x = 0;
    float nearZ = 0, farZ = 0;
    float size = 5;
};

struct LevelFence {
    std::string name;
    std::vector<engine::Vector2> points;
    bool closed = false;
    // Whether fence models stand along it; the walls are there either way.
    bool visible = true;
};

struct LevelData {
    // The file it came from, for messages.
    std::string file;
    // The level's node name.
    std::string name;
    std::vector<LevelArea> grounds;
    std::vector<LevelArea> waters;
    std::vector<LevelArea> roads;
    // At most one machine of each kind; any kind may be left out.
    std::vector<LevelMachine> machines;
    std::vector<LevelCarGroup> cars;
    std::vector<LevelBridge> bridges;
    std::vector<LevelFerry> ferries;
    std::vector<LevelFence> fences;
    std::vector<LevelArea> cameraZones;
    LevelArea finish;

    // The yard's machine of `kind`, or nullptr when it has none.
    const LevelMachine* Machine(MachineKind kind) const {
        for (const LevelMachine& m : machines)
            if (m.kind == kind) return &m;
        return nullptr;
    }
};

// The yards in play order.
using LevelSet = std::vector<std::shared_ptr<const LevelData>>;

} // namespace content
