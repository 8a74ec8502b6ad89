#pragma once
// The kinds of machine a yard may hold, one row a kind: what a level file calls it and what the
// file gives for it, the model of its building, its pad's icon and colour, its zone's name and
// tag, where the guide leads to it, and the builder that puts its working parts on the zone. The
// level file's reader and checks, the walk map, the level builder and (through the sites the
// builder marks) the guide and the autopilot all read this table.
#include "content/Guidance.h"
#include "content/LevelData.h"
#include "content/Models.h"
#include "platform/core/Node.h"
#include "platform/math/Color.h"
#include "ui/GoalGuide.h"

#include <span>
#include <string>
#include <string_view>

namespace content {

struct MachineKindRow {
    MachineKind kind;
    // The kind's name in a level file ("kind" of an entry of "machines"), also its old member name.
    const char* name;
    // Its building's model; nullptr for a machine that is only a pad.
    MeshPtr (*model)();
    // Whether the file gives a "board": where the stock board stands.
    bool board;
    const char* buildingName;
    const char* padName;
    engine::Color padColor;
    PadIcon icon;
    const char* zoneName;
    // The zone's tag; empty: untagged.
    const std::string* tag;
    // The goal that leads the player to its zone.
    Goal guideSite;
    // Puts the machine's working parts on its zone, with the yard at hand (what else it holds).
    void (*equip)(engine::Node& level, engine::Node& zone, const LevelMachine& machine,
                  const LevelData& yard);
};

// Every kind, in the order a yard's machines are built.
std::span<const MachineKindRow> MachineKinds();
const MachineKindRow& KindRow(MachineKind kind);
// The kind a level file names; nullptr when none is called so.
const MachineKindRow* FindMachineKind(std::string_view name);
// "recycler, ironFactory, ..." for messages.
std::string MachineKindNames();

} // namespace content
