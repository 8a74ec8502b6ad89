/*
 * Turns the JSON text of level files into checked LevelData, or into one message naming the file,
 * the member and the complaint. ParseLevel reads the members and makes the checks that need no
 * map; FillWalkMap then lays the yard out as cells, a flood runs from the origin, and CheckRoute
 * asks whether the goals were reached. LevelCheck spreads these steps over calls of Continue, in
 * that order, and ParseLevels runs them to the end for one text after another before comparing the
 * yards. ReadLevelFolder feeds ParseLevels from a folder, and DefaultLevels keeps one such result
 * for the whole process.
 */
#include "content/LevelFile.h"

#include "content/Machines.h"
#include "content/Models.h"
#include "foundation/BoundedJson.h"
#include "foundation/DataManager.h"
#include "foundation/WalkMap.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <unistd.h>
#endif

using engine::Vector2;
using engine::Vector3;

namespace content {
namespace {

using Value = rapidjson::Value;

constexpr float kFar = 400.0f;     // no yard reaches further from its start
constexpr float kLargest = 400.0f; // nor is any piece of it larger
constexpr float kZoneDepth = 5.0f; // a bridge's purchase zone, in front of its near bank
// Side of the square around the origin that pads, finish, purchase zones and rafts must stay clear
// of: x and z from -4 to 4.
constexpr float kStartPad = 8.0f;

// Reads one file's members, keeping the path of the member being read for the first complaint.
class Reader {
public:
    // Empty as long as nothing has gone wrong.
    std::string error;

    // Returns false so that a reader can complain and give up in one statement. Later complaints
    // are dropped, so a caller may add a broader message after a precise one without hiding it. An
    // empty path stands for the document itself.
    bool Fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = (path.empty() ? std::string("(top)") : path) + ": " + what;
        return false;
    }

    // `v` is an object holding only the listed members ("note" is always allowed).
    bool Object(const Value& v, const std::string& path, std::initializer_list<std::string_view> known) {
        return Object(v, path, std::span<const std::string_view>(known.begin(), known.size()));
    }
    bool Object(const Value& v, const std::string& path, std::span<const std::string_view> known) {
        if (!v.IsObject()) return Fail(path, "should be an object");
        for (const auto& m : v.GetObject()) {
            const std::string_view name(m.name.GetString(), m.name.GetStringLength());
            if (name == "note") continue;
            // Refusing unknown names catches a misspelt optional member, which would otherwise
            // leave its default in force without a word: "scater" is reported instead of the
            // scatter staying at 1.2.
            if (std::find(known.begin(), known.end(), name) == known.end())
                return Fail(Join(path, name), "unknown member");
        }
        return true;
    }

    // `v` must already be known to be an object, since FindMember requires one. Null comes back
    // for a missing member whether or not it is required, but a complaint is made just for a
    // required one. That is why the callers return `!required` on null: an absent optional member
    // counts as success and leaves the caller's default untouched.
    const Value* Member(const Value& v, const std::string& path, std::string_view name, bool required) {
        const auto it = v.FindMember(rapidjson::StringRef(name.data(), name.size()));
        if (it == v.MemberEnd()) {
            if (required) Fail(Join(path, name), "missing member");
            return nullptr;
        }
        return &it->value;
    }

    bool Number(const Value& v, const std::string& path, std::string_view name, float lo, float hi,
                float& out, bool required = true) {
        const Value* m = Member(v, path, name, required);
        if (!m) return !required;
        return NumberValue(*m, Join(path, name), lo, hi, out);
    }

    // The value is taken as 64 bits and compared before it is narrowed, so a number too large for
    // 32 bits is reported as out of range instead of wrapping. The limits passed in must
    // themselves fit 32 bits.
    bool Whole(const Value& v, const std::string& path, std::string_view name, std::int64_t lo,
               std::int64_t hi, std::int32_t& out, bool required = true) {
        const Value* m = Member(v, path, name, required);
        if (!m) return !required;
        const std::string at = Join(path, name);
        // RapidJSON holds a number written as 3.0 as a double, so it is refused here just as 2.5
        // is.
        if (!m->IsInt64()) return Fail(at, "should be a whole number");
        const std::int64_t n = m->GetInt64();
        if (n < lo || n > hi) return Fail(at, Range(static_cast<double>(n), lo, hi));
        out = static_cast<std::int32_t>(n);
        return true;
    }

    // An empty text is refused even for an optional member: leave the member out instead. The
    // stored length is used for the copy, so the text isn't cut at a zero byte.
    bool Text(const Value& v, const std::string& path, std::string_view name, std::string& out,
              bool required = true) {
        const Value* m = Member(v, path, name, required);
        if (!m) return !required;
        if (!m->IsString() || m->GetStringLength() == 0)
            return Fail(Join(path, name), "should be a non-empty text");
        out.assign(m->GetString(), m->GetStringLength());
        return true;
    }

    // Flags are optional throughout; without the member `out` keeps the value the struct gave it.
    bool Flag(const Value& v, const std::string& path, std::string_view name, bool& out) {
        const Value* m = Member(v, path, name, false);
        if (!m) return true;
        if (!m->IsBool()) return Fail(Join(path, name), "should be true or false");
        out = m->GetBool();
        return true;
    }

    // [x, z] within the yard's reach, or a size in (0, largest].
    bool Pair(const Value& v, const std::string& path, std::string_view name, Vector2& out, bool size = false,
              bool required = true) {
        const Value* m = Member(v, path, name, required);
        if (!m) return !required;
        return PairValue(*m, Join(path, name), out, size);
    }

    // Reads both kinds of pair; the second number lands in `y`, which is z in the level's frame. A
    // size starts at 0.01 so that no area is empty or turned inside out, while a position may be
    // negative.
    bool PairValue(const Value& m, const std::string& at, Vector2& out, bool size) {
        if (!m.IsArray() || m.Size() != 2)
            return Fail(at, size ? "should be [width, depth]" : "should be [x, z]");
        const float lo = size ? 0.01f : -kFar, hi = size ? kLargest : kFar;
        return NumberValue(m[0], at + "[0]", lo, hi, out.x) && NumberValue(m[1], at + "[1]", lo, hi, out.y);
    }

    // The middle number is a height with its own range, 0 to 20; the outer two share the reach of
    // the yard.
    bool Triple(const Value& v, const std::string& path, std::string_view name, Vector3& out, bool required) {
        const Value* m = Member(v, path, name, required);
        if (!m) return !required;
        const std::string at = Join(path, name);
        if (!m->IsArray() || m->Size() != 3) return Fail(at, "should be [x, height, z]");
        return NumberValue((*m)[0], at + "[0]", -kFar, kFar, out.x) &&
               NumberValue((*m)[1], at + "[1]", 0.0f, 20.0f, out.y) &&
               NumberValue((*m)[2], at + "[2]", -kFar, kFar, out.z);
    }

    // {"name"?, "center": [x, z], "size": [w, d]}
    bool Area(const Value& v, const std::string& path, LevelArea& out, bool named) {
        // A "name" passes the member check in either case, but it is read and kept just when
        // `named` is set, and even then it may be left out.
        if (!Object(v, path, {"name", "center", "size"})) return false;
        if (named && !Text(v, path, "name", out.name, false)) return false;
        return Pair(v, path, "center", out.center) && Pair(v, path, "size", out.size, true);
    }

    // Reads a list through `read`, which fills one entry at a time and gets that entry's path,
    // such as "cars[2]", for its messages. `required` asks for at least one entry as well as for
    // the member; an optional list may be empty. On failure `out` can be left partly filled, so
    // the caller has to discard it.
    template <class T, class Read>
    bool List(const Value& v, const std::string& path, std::string_view name, std::vector<T>& out,
              bool required, std::size_t most, Read read) {
        const Value* m = Member(v, path, name, required);
        if (!m) return !required;
        const std::string at = Join(path, name);
        if (!m->IsArray()) return Fail(at, "should be a list");
        if (required && m->Empty()) return Fail(at, "should hold at least one entry");
        if (m->Size() > most)
            return Fail(at, "holds " + std::to_string(m->Size()) + " entries, at most " +
                                std::to_string(most) + " are allowed");
        // Sized after the cap is checked, so an overlong list allocates no entries. The new
        // entries carry their struct's defaults, which the optional members rely on.
        out.resize(m->Size());
        for (rapidjson::SizeType i = 0; i < m->Size(); ++i)
            if (!read((*m)[i], at + "[" + std::to_string(i) + "]", out[i])) return false;
        return true;
    }

    // "cars[0]" and "grid" give "cars[0].grid"; at the top level the name stands alone.
    static std::string Join(const std::string& path, std::string_view name) {
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }

    bool NumberValue(const Value& m, const std::string& at, float lo, float hi, float& out) {
        if (!m.IsNumber()) return Fail(at, "should be a number");
        const double d = m.GetDouble();
        // Compared as a double, before rounding to float: 400.000001 would round to 400 and slip
        // past a limit of 400. The finite test is needed because NaN is neither below `lo` nor
        // above `hi`.
        if (!std::isfinite(d) || d < lo || d > hi) return Fail(at, Range(d, lo, hi));
        out = static_cast<float>(d);
        return true;
    }

private:
    // The limits keep their own type so that whole ones print in full: 1000000 as an integer stays
    // 1000000, where a float would print as 1e+06.
    template <class N> static std::string Range(double got, N lo, N hi) {
        std::ostringstream s;
        s << got << " is out of range [" << lo << ", " << hi << "]";
        return s.str();
    }
};

// The match is exact, upper and lower case included; the tags come from kCarKinds, so a kind added
// there is accepted here and listed by KnownKinds as well.
bool KnownKind(const std::string& kind) {
    for (CarKind k : kCarKinds)
        if (kind == CarTag(k)) return true;
    return false;
}

std::string KnownKinds() {
    std::string all;
    for (CarKind k : kCarKinds) all += (all.empty() ? "" : ", ") + std::string(CarTag(k));
    return all;
}

// The members of a machine of `kind` at `path`, besides "kind": its building and turn when it has
// one, its pad, and its stock board when it has one.
bool ReadMachineMembers(Reader& r, const Value& v, const std::string& path, const MachineKindRow& kind,
                        LevelMachine& m, bool withKind) {
    m.kind = kind.kind;
    // Five is the most a kind can use: pad, kind, building, yaw and board. Another member needs a
    // larger array. Since the list follows the kind's row, a "board" given to a kind without one
    // is refused as unknown.
    std::string_view known[5];
    std::size_t n = 0;
    known[n++] = "pad";
    // In the earlier form the member's name already tells the kind, so a "kind" inside it is
    // refused.
    if (withKind) known[n++] = "kind";
    if (kind.model) known[n++] = "building", known[n++] = "yaw";
    if (kind.board) known[n++] = "board";
    if (!r.Object(v, path, std::span<const std::string_view>(known, n))) return false;
    if (kind.model &&
        (!r.Pair(v, path, "building", m.building) || !r.Number(v, path, "yaw", -360, 360, m.yaw, false)))
        return false;
    const Value* pad = r.Member(v, path, "pad", true);
    if (!pad || !r.Area(*pad, path + ".pad", m.pad, false)) return false;
    return !kind.board || r.Triple(v, path, "board", m.board, true);
}

// {"kind": name, ...the kind's members}
bool ReadMachine(Reader& r, const Value& v, const std::string& path, LevelMachine& m) {
    // Tested before "kind" is looked up, because the lookup needs an object. The check for unknown
    // members comes later, in ReadMachineMembers, as the allowed names depend on the kind found
    // here.
    if (!v.IsObject()) return r.Fail(path, "should be an object");
    std::string name;
    if (!r.Text(v, path, "kind", name)) return false;
    const MachineKindRow* kind = FindMachineKind(name);
    if (!kind)
        return r.Fail(path + ".kind", "unknown kind \"" + name + "\" (known: " + MachineKindNames() + ")");
    return ReadMachineMembers(r, v, path, *kind, m, true);
}

// The machines of a level file: the "machines" list, or, in a file of the earlier form, one
// member a machine named after its kind (the upgrade pad's member being its pad itself). `paths`
// gets the member each machine was read from, for the checks' messages.
bool ReadMachines(Reader& r, const Value& doc, LevelData& l, std::vector<std::string>& paths) {
    const Value* list = r.Member(doc, "", "machines", false);
    // The earlier-form members are looked for even when there is a list, so that a file mixing
    // both forms is refused with a hint instead of having half its machines ignored.
    for (const MachineKindRow& kind : MachineKinds()) {
        const Value* old = r.Member(doc, "", kind.name, false);
        if (!old) continue;
        if (list)
            return r.Fail(kind.name, "the machines are listed in \"machines\": give this one there as "
                                     "{\"kind\": \"" +
                                         std::string(kind.name) + "\", ...}");
        LevelMachine m;
        // A kind with a building has an object of members here; for a kind without one the member
        // is the pad's area itself.
        if (kind.model ? !ReadMachineMembers(r, *old, kind.name, kind, m, false)
                       : !r.Area(*old, kind.name, m.pad, false))
            return false;
        // Needed for the pad-only case, where Area fills in the pad but not the kind.
        m.kind = kind.kind;
        l.machines.push_back(m);
        // `paths` and `l.machines` must stay in step: Zones and Goals look up both with the same
        // index.
        paths.emplace_back(kind.name);
    }
    if (!list) return true;
    // The list may be empty or hold up to 16 entries. `l.machines` is still empty at this point,
    // since an earlier-form member beside a list has already ended the reading.
    if (!r.List(
            doc, "", "machines", l.machines, false, 16,
            [&](const Value& v, const std::string& at, LevelMachine& m) { return ReadMachine(r, v, at, m); }))
        return false;
    // Machine() returns the first of a kind, so a second one would be out of its reach. The path
    // is added before the inner loop because the message uses it.
    for (std::size_t i = 0; i < l.machines.size(); ++i) {
        paths.push_back("machines[" + std::to_string(i) + "]");
        for (std::size_t j = 0; j < i; ++j)
            if (l.machines[i].kind == l.machines[j].kind)
                return r.Fail(paths[i] + ".kind",
                              "a second " + std::string(KindRow(l.machines[i].kind).name) + " (machines[" +
                                  std::to_string(j) + "] is one already)");
    }
    return true;
}

// Reads a group in one of two forms. A grid needs "count", which also limits its columns; with
// spots the count comes from the list, and a "count" beside them is just a cross-check. Either way
// `g.count` ends up as the number of cars.
bool ReadCars(Reader& r, const Value& v, const std::string& path, LevelCarGroup& g) {
    if (!r.Object(v, path, {"kind", "count", "coinCount", "partCount", "maxAmount", "grid", "spots"}))
        return false;
    if (!r.Text(v, path, "kind", g.kind)) return false;
    if (!KnownKind(g.kind))
        return r.Fail(path + ".kind", "unknown kind \"" + g.kind + "\" (known: " + KnownKinds() + ")");
    std::int32_t count = 0;
    if (!r.Whole(v, path, "coinCount", 0, 1000, g.coinCount) ||
        !r.Whole(v, path, "partCount", 0, 1000, g.partCount) ||
        !r.Whole(v, path, "maxAmount", 1, 100000, g.maxAmount, false))
        return false;
    const Value* grid = r.Member(v, path, "grid", false);
    const Value* spots = r.Member(v, path, "spots", false);
    // The two sides are equal when both members are given or neither is, and both cases are
    // refused.
    if ((grid != nullptr) == (spots != nullptr))
        return r.Fail(path, "needs either \"grid\" or \"spots\", not both");
    if (grid) {
        const std::string at = path + ".grid";
        if (!r.Whole(v, path, "count", 1, 200, count)) return false;
        g.count = count;
        std::int32_t columns = 0;
        // The earlier `count` is the upper limit for columns: 10 cars allow 1 to 10. The closing
        // comma expression stores the columns once everything before it has succeeded.
        return r.Object(*grid, at, {"center", "size", "columns", "scatter"}) &&
               r.Pair(*grid, at, "center", g.area.center) && r.Pair(*grid, at, "size", g.area.size, true) &&
               r.Whole(*grid, at, "columns", 1, count, columns) &&
               r.Number(*grid, at, "scatter", 0, 5, g.scatter, false) && ((g.columns = columns), true);
    }
    if (!r.List(v, path, "spots", g.spots, true, 200,
                [&](const Value& s, const std::string& at, LevelCarGroup::Spot& out) {
                    if (!s.IsArray() || s.Size() != 3) return r.Fail(at, "should be [x, z, yaw]");
                    return r.NumberValue(s[0], at + "[0]", -kFar, kFar, out.at.x) &&
                           r.NumberValue(s[1], at + "[1]", -kFar, kFar, out.at.y) &&
                           r.NumberValue(s[2], at + "[2]", -360, 360, out.yaw);
                    return true;
                }))
        return false;
    // The lookup comes first so that a missing "count" passes. With 4 spots a count of 3 is
    // refused. A count outside 1 to 200 has already been reported by Whole, and that message
    // stands because Fail keeps the first.
    if (r.Member(v, path, "count", false) &&
        (!r.Whole(v, path, "count", 1, 200, count) || static_cast<std::size_t>(count) != g.spots.size()))
        return r.Fail(path + ".count", "says " + std::to_string(count) + " but " +
                                           std::to_string(g.spots.size()) + " spots are given");
    g.count = static_cast<int>(g.spots.size());
    return true;
}

// Price, x, near and far are required; width and label fall back to the defaults of LevelBridge.
// The length of the zone name is measured in bytes, so an accented letter in UTF-8 counts for more
// than one.
bool ReadBridge(Reader& r, const Value& v, const std::string& path, LevelBridge& b) {
    if (!r.Object(v, path, {"zone", "price", "x", "near", "far", "width", "label"})) return false;
    if (!r.Text(v, path, "zone", b.zone)) return false;
    // The record keeps what each bridge has been paid under its zone name, up to this length.
    if (b.zone.size() > DataManager::maxBridgeName)
        return r.Fail(path + ".zone", "the name is " + std::to_string(b.zone.size()) +
                                          " bytes long; the saved progress keeps names of at most " +
                                          std::to_string(DataManager::maxBridgeName));
    if (!r.Whole(v, path, "price", 0, 1000000, b.price) || !r.Number(v, path, "x", -kFar, kFar, b.x) ||
        !r.Number(v, path, "near", -kFar, kFar, b.nearZ) || !r.Number(v, path, "far", -kFar, kFar, b.farZ) ||
        !r.Number(v, path, "width", 5, 20, b.width, false) || !r.Triple(v, path, "label", b.label, false))
        return false;
    // This settles the direction too: near 10 and far 8 give -2 and are refused, so beyond this
    // point the far bank has the larger z.
    if (b.farZ - b.nearZ < 2 || b.farZ - b.nearZ > 60)
        return r.Fail(path + ".far", "the bridge should span 2 to 60 beyond \"near\"");
    return true;
}

// A raft of size 5 with near 10 needs far to be 20 or more: its berths then cover 10 to 15 and 15
// to 20, touching without overlapping.
bool ReadFerry(Reader& r, const Value& v, const std::string& path, LevelFerry& f) {
    if (!r.Object(v, path, {"name", "x", "near", "far", "size"})) return false;
    if (!r.Text(v, path, "name", f.name) || !r.Number(v, path, "x", -kFar, kFar, f.x) ||
        !r.Number(v, path, "near", -kFar, kFar, f.nearZ) || !r.Number(v, path, "far", -kFar, kFar, f.farZ) ||
        !r.Number(v, path, "size", 4, 12, f.size, false))
        return false;
    // The raft's two berths must not overlap, or it would land half on its own starting place.
    if (f.farZ - f.nearZ < 2 * f.size)
        return r.Fail(path + ".far", "the water should be at least twice as wide as the raft");
    return true;
}

bool ReadFence(Reader& r, const Value& v, const std::string& path, LevelFence& f) {
    if (!r.Object(v, path, {"name", "points", "closed", "visible"})) return false;
    if (!r.Text(v, path, "name", f.name) || !r.Flag(v, path, "closed", f.closed) ||
        !r.Flag(v, path, "visible", f.visible))
        return false;
    // Up to 64 points, in the order in which the fence runs; the order matters because walls are
    // drawn from one point to the next.
    if (!r.List(v, path, "points", f.points, true, 64,
                [&](const Value& p, const std::string& at, Vector2& out) {
                    return r.PairValue(p, at, out, false);
                }))
        return false;
    if (f.points.size() < 3) return r.Fail(path + ".points", "a fence needs at least three points");
    // Points less than 0.01 apart are refused (the square of the distance is compared with
    // 0.0001). BlockWall divides by the distance between a point and the one before it.
    for (std::size_t i = 1; i < f.points.size(); ++i) {
        const Vector2 d{f.points[i].x - f.points[i - 1].x, f.points[i].y - f.points[i - 1].y};
        if (d.sqrMagnitude() < 1e-4f)
            return r.Fail(path + ".points[" + std::to_string(i) + "]", "stands on the point before it");
    }
    return true;
}

// ---- checks across the whole level ----

struct Zone {
    // How messages name the zone: a member's path such as "machines[1].pad", or plain words such
    // as "the start pad".
    std::string what;
    // Full width and depth of a rectangle along the axes; Overlap halves them.
    Vector2 center, size;
};

// Where a machine's pad is named in messages: the upgrade pad of an earlier-form file is its member.
std::string PadPath(const LevelMachine& m, const std::string& path) {
    // A path equal to the kind's name means the earlier form, and a kind without a model means its
    // member is the pad itself. Otherwise ".pad" is added: "machines[0]" gives "machines[0].pad".
    return path == KindRow(m.kind).name && !KindRow(m.kind).model ? path : path + ".pad";
}

// Gathers the places that must not overlap one another. `machinePaths` has to hold one path for
// each machine, in the same order. A ferry counts with its near berth, where the raft lies at the
// start, and not with its far one.
std::vector<Zone> Zones(const LevelData& l, const std::vector<std::string>& machinePaths) {
    std::vector<Zone> zones = {{"the start pad", {0, 0}, {kStartPad, kStartPad}}};
    for (std::size_t i = 0; i < l.machines.size(); ++i)
        zones.push_back(
            {PadPath(l.machines[i], machinePaths[i]), l.machines[i].pad.center, l.machines[i].pad.size});
    zones.push_back({"finish", l.finish.center, l.finish.size});
    for (std::size_t i = 0; i < l.bridges.size(); ++i) {
        // The zone ends at the near bank: with near 10 and a depth of 5 its centre is at 7.5 and
        // it covers 5 to 10.
        const LevelBridge& b = l.bridges[i];
        zones.push_back({"bridges[" + std::to_string(i) + "] zone",
                         {b.x, b.nearZ - kZoneDepth * 0.5f},
                         {b.width, kZoneDepth}});
    }
    for (std::size_t i = 0; i < l.ferries.size(); ++i) {
        // The same square as `home` in FillWalkMap: near 10 and size 5 put the centre at 12.5.
        const LevelFerry& f = l.ferries[i];
        zones.push_back(
            {"ferries[" + std::to_string(i) + "]", {f.x, f.nearZ + f.size * 0.5f}, {f.size, f.size}});
    }
    return zones;
}

// Rectangles overlap when they do so on both axes. The 0.01 lets neighbours share an edge despite
// rounding: the start pad, 8 wide, and a pad 4 wide at x = 6 are 6 apart, which is not less than
// 5.99.
bool Overlap(const Zone& a, const Zone& b) {
    return std::fabs(a.center.x - b.center.x) < (a.size.x + b.size.x) * 0.5f - 0.01f &&
           std::fabs(a.center.y - b.center.y) < (a.size.y + b.size.y) * 0.5f - 0.01f;
}

std::string Where(Vector2 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

// Somewhere the loader must be able to drive to.
struct Goal {
    std::string what;
    Vector2 at;
};

// Lists the machine pads, the finish, the purchase zones of the bridges and the cars one by one.
// These are centres, so a pad counts by its middle and not by its edge.
std::vector<Goal> Goals(const LevelData& l, const std::vector<std::string>& machinePaths) {
    std::vector<Goal> goals;
    for (std::size_t i = 0; i < l.machines.size(); ++i)
        goals.push_back({PadPath(l.machines[i], machinePaths[i]), l.machines[i].pad.center});
    goals.push_back({"finish", l.finish.center});
    for (std::size_t i = 0; i < l.bridges.size(); ++i)
        goals.push_back({"bridges[" + std::to_string(i) + "] zone",
                         {l.bridges[i].x, l.bridges[i].nearZ - kZoneDepth * 0.5f}});
    for (std::size_t g = 0; g < l.cars.size(); ++g) {
        // The index of the group goes into the scatter, so it must be the group's place in
        // `l.cars`; another number would test places where no car is put.
        const auto spots = CarSpots(l.cars[g], static_cast<int>(g));
        for (std::size_t i = 0; i < spots.size(); ++i)
            goals.push_back(
                {"a car of cars[" + std::to_string(g) + "] (number " + std::to_string(i) + ")", spots[i].at});
    }
    return goals;
}

// Every goal is reached from the start with every bridge open, on `map` flooded so; when one is
// not, the fence whose removal would let the loader through is named.
bool CheckRoute(const LevelData& l, const std::vector<std::string>& machinePaths, const WalkMap& map,
                Reader& r) {
    for (const Goal& goal : Goals(l, machinePaths)) {
        if (map.Reached(goal.at, 1.5f)) continue;
        // Reached just for a goal that failed, so a good yard doesn't pay for these extra floods.
        // One fence at a time is left out of a fresh map, and the first one that makes the
        // difference is named. Where two fences each close the way, neither helps alone and the
        // general message below is given.
        for (std::size_t f = 0; f < l.fences.size(); ++f) {
            WalkMap without;
            FillWalkMap(l, without, static_cast<int>(f));
            // This flood is run in one go, unlike the one BeginRoute starts. Start and reach are
            // the same as for the main map, so the two answers can be compared.
            without.Flood({0, 0}, {});
            if (without.Reached(goal.at, 1.5f))
                return r.Fail("fences[" + std::to_string(f) + "]", "fence \"" + l.fences[f].name +
                                                                       "\" closes the route to " + goal.what +
                                                                       " at " + Where(goal.at));
        }
        return r.Fail(goal.what, "cannot be reached from the start at " + Where(goal.at) +
                                     " (no ground there, or walled in by buildings)");
    }
    return true;
}

// The map the route is checked on, its flood begun from the start.
void BeginRoute(const LevelData& l, WalkMap& map) {
    // The map must be filled before the flood starts. The caller then has to repeat ContinueFlood
    // until it returns true; until then Reached would judge an unfinished flood.
    FillWalkMap(l, map);
    map.BeginFlood({0, 0}, {});
}

// Every check but the route's, which needs the walk map flooded.
bool CheckLevel(const LevelData& l, const std::vector<std::string>& machinePaths, Reader& r) {
    // Only the recycler earns: a yard without one can be crossed only where crossing is free.
    if (!l.Machine(MachineKind::Recycler))
        for (std::size_t i = 0; i < l.bridges.size(); ++i)
            if (l.bridges[i].price > 0)
                return r.Fail("bridges[" + std::to_string(i) + "].price",
                              "a yard without a recycler earns nothing, so its bridges must be free");
    // Each pair is compared once and the later zone gets the blame, so an overlap with the start
    // pad, which comes first, is reported against the other zone.
    const std::vector<Zone> zones = Zones(l, machinePaths);
    for (std::size_t i = 0; i < zones.size(); ++i)
        for (std::size_t j = i + 1; j < zones.size(); ++j)
            if (Overlap(zones[i], zones[j])) return r.Fail(zones[j].what, "overlaps " + zones[i].what);
    // Compares an entry with those before it, so the message points at the repeat and names the
    // first use. `key` picks the text that must differ.
    auto unique = [&](auto& list, auto key, const char* member) {
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (key(list[i]) == key(list[j]))
                    return r.Fail(std::string(member) + "[" + std::to_string(i) + "]",
                                  "the name \"" + key(list[i]) + "\" is already used by " + member + "[" +
                                      std::to_string(j) + "]");
        return true;
    };
    // Names are compared within one list: a bridge and a ferry may share a name, two bridges may
    // not. ParseLevels extends the rule for bridge zones to the whole set of yards.
    return unique(
               l.bridges, [](const LevelBridge& b) { return b.zone; }, "bridges") &&
           unique(
               l.ferries, [](const LevelFerry& f) { return f.name; }, "ferries");
}

std::string TooLarge(std::uintmax_t bytes) {
    return "the file is " + std::to_string(bytes) + " bytes long; a level file may be at most " +
           std::to_string(kMaxLevelFileBytes / 1024) + " KB";
}

std::string LineAndColumn(const std::string& text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++line, column = 1;
        else
            ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Reads and checks all but the route, which the caller checks on the map it floods.
std::shared_ptr<LevelData> ParseLevel(const LevelText& in, std::string& error,
                                      std::vector<std::string>& machinePaths) {
    // Checked here as well as in ReadLevelTexts, because a text may come from elsewhere, and
    // because a file that grew while it was read arrives one byte over the cap.
    if (in.text.size() > kMaxLevelFileBytes) {
        error = in.file + ": " + TooLarge(in.text.size());
        return nullptr;
    }
    rapidjson::Document doc;
    // Level files may hold comments and trailing commas, which plain JSON does not allow. Nesting
    // is limited to kMaxLevelDepth.
    const BoundedJsonResult parsed =
        ParseBoundedJson<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(doc, in.text,
                                                                                              kMaxLevelDepth);
    if (!parsed.ok) {
        error = in.file + ": " + LineAndColumn(in.text, parsed.offset) + ": " + parsed.what;
        return nullptr;
    }
    Reader r;
    auto l = std::make_shared<LevelData>();
    l->file = in.file;
    std::vector<std::string_view> members{"name",    "grounds", "waters", "roads",       "machines", "cars",
                                          "bridges", "ferries", "fences", "cameraZones", "finish"};
    // The kinds' names are allowed at the top for files of the earlier form; ReadMachines decides
    // whether they may be used.
    for (const MachineKindRow& kind : MachineKinds()) members.emplace_back(kind.name);
    machinePaths.clear();
    // The chain stops at the first failure, so its order decides which complaint is reported.
    // Name, grounds, cars and finish are required. The caps on bridges and ferries come from
    // WalkMap, where they have cell values of their own. CheckLevel stands last because it
    // compares members with one another and needs them all read.
    const bool good =
        r.Object(doc, "", members) && r.Text(doc, "", "name", l->name) &&
        r.List(doc, "", "grounds", l->grounds, true, 16,
               [&](const Value& v, const std::string& at, LevelArea& a) { return r.Area(v, at, a, true); }) &&
        r.List(
            doc, "", "waters", l->waters, false, 16,
            [&](const Value& v, const std::string& at, LevelArea& a) { return r.Area(v, at, a, false); }) &&
        r.List(
            doc, "", "roads", l->roads, false, 32,
            [&](const Value& v, const std::string& at, LevelArea& a) { return r.Area(v, at, a, false); }) &&
        ReadMachines(r, doc, *l, machinePaths) &&
        r.List(
            doc, "", "cars", l->cars, true, 32,
            [&](const Value& v, const std::string& at, LevelCarGroup& g) { return ReadCars(r, v, at, g); }) &&
        r.List(
            doc, "", "bridges", l->bridges, false, WalkMap::kMaxBridges,
            [&](const Value& v, const std::string& at, LevelBridge& b) { return ReadBridge(r, v, at, b); }) &&
        r.List(
            doc, "", "ferries", l->ferries, false, WalkMap::kMaxFerries,
            [&](const Value& v, const std::string& at, LevelFerry& f) { return ReadFerry(r, v, at, f); }) &&
        r.List(
            doc, "", "fences", l->fences, false, 64,
            [&](const Value& v, const std::string& at, LevelFence& f) { return ReadFence(r, v, at, f); }) &&
        r.List(doc, "", "cameraZones", l->cameraZones, false, 16,
               [&](const Value& v, const std::string& at, LevelArea& a) { return r.Area(v, at, a, true); }) &&
        [&] {
            // A single area instead of a list; the lambda is called on the spot to keep it a link
            // of the chain.
            const Value* finish = r.Member(doc, "", "finish", true);
            return finish && r.Area(*finish, "finish", l->finish, false);
        }() &&
        CheckLevel(*l, machinePaths, r);
    if (!good) {
        error = in.file + ": " + r.error;
        return nullptr;
    }
    return l;
}

// Gives a number from -1 up to, but not including, 1 that depends on nothing but its arguments, so
// a yard has the same scatter in each run. The remainder 0 gives -1, 5000 gives 0 and 9999 gives
// 0.9998. The unsigned multiplications may wrap, which is well defined. `salt` gives one car
// separate numbers for x, z and turn.
float Scatter(int i, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u + static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h % 10000u) / 10000.0f * 2.0f - 1.0f;
}

// A fence wall's box runs half its extra length beyond each end and is a unit thick.
constexpr float kWallExtra = 0.25f;
constexpr float kWallHalfThickness = 0.5f;

// The ends `a` and `b` must differ, as the direction is found by dividing by the length. A wall
// from (0, 0) to (10, 0) is blocked from (-0.25, 0) to (10.25, 0), with kLoaderClearance added to
// its half thickness.
void BlockWall(WalkMap& map, Vector2 a, Vector2 b) {
    const Vector2 d{b.x - a.x, b.y - a.y};
    const float len = d.magnitude();
    const Vector2 u{d.x / len * kWallExtra, d.y / len * kWallExtra};
    map.BlockSegment({a.x - u.x, a.y - u.y}, {b.x + u.x, b.y + u.y}, kWallHalfThickness + kLoaderClearance);
}

// Blocks the rectangle of the mesh's bounds, turned with the building. The bounds need not be
// centred on the model's origin, so their centre is turned about `at` first: at a yaw of 90 a
// centre 2 along +Z ends up 2 along +X, the way the door turns.
void BlockBuilding(WalkMap& map, const MeshPtr& mesh, Vector2 at, float yaw) {
    const engine::Bounds box = mesh->bounds();
    const float r = yaw * 3.14159265f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    const Vector2 centre{at.x + box.center.x * c + box.center.z * s,
                         at.y - box.center.x * s + box.center.z * c};
    map.Block(centre, {box.size().x, box.size().z}, yaw, kLoaderClearance);
}

} // namespace

// Given spots are returned as they stand; otherwise the grid is worked out. The result depends on
// the group and its index alone, so repeated calls agree.
std::vector<LevelCarGroup::Spot> CarSpots(const LevelCarGroup& g, int groupIndex) {
    if (!g.spots.empty()) return g.spots;
    std::vector<LevelCarGroup::Spot> spots;
    // A group built in code may still have the default of 0 columns, which would divide by zero
    // below.
    const int columns = std::max(1, g.columns);
    // Rounded up: 10 cars in 4 columns take (10 + 3) / 4 = 3 rows, the last holding 2 cars.
    const int rows = (g.count + columns - 1) / columns;
    for (int i = 0; i < g.count; ++i) {
        // Columns and rows become fractions from -0.5 to 0.5 of the area, so the outer ones lie on
        // its edges: 3 columns give -0.5, 0 and 0.5. A lone column or row goes to the middle,
        // which also avoids dividing by zero.
        const int row = i / columns, col = i % columns;
        const float fx =
            columns > 1 ? static_cast<float>(col) / static_cast<float>(columns - 1) - 0.5f : 0.0f;
        const float fz = rows > 1 ? static_cast<float>(row) / static_cast<float>(rows - 1) - 0.5f : 0.0f;
        // Level files allow at most 200 cars in a group, so the numbers of two groups don't meet:
        // car 5 of group 2 is 2005.
        const int id = groupIndex * 1000 + i;
        // The scatter is added after the grid place, so a car at the rim may stand up to `scatter`
        // outside the area on either axis. The turn lies from -180 up to 180 degrees.
        spots.push_back({{g.area.center.x + fx * g.area.size.x + Scatter(id, 1) * g.scatter,
                          g.area.center.y + fz * g.area.size.y + Scatter(id, 2) * g.scatter},
                         Scatter(id, 3) * 180.0f});
    }
    return spots;
}

// Lays out ground, then bridges and ferry berths, then fences, side walls and buildings. An index
// in `skipFence` leaves that fence out, which is how CheckRoute finds the one in the way. Keep the
// measures here in step with Zones and Goals, which place the same things.
void FillWalkMap(const LevelData& l, WalkMap& map, int skipFence) {
    // Starting from a square of 20 around the origin keeps the loader's start on the map wherever
    // the grounds lie.
    Vector2 lo{-10, -10}, hi{10, 10};
    auto grow = [&](Vector2 c, Vector2 size) {
        lo = {std::min(lo.x, c.x - size.x * 0.5f), std::min(lo.y, c.y - size.y * 0.5f)};
        hi = {std::max(hi.x, c.x + size.x * 0.5f), std::max(hi.y, c.y + size.y * 0.5f)};
    };
    for (const LevelArea& g : l.grounds) grow(g.center, g.size);
    for (const LevelBridge& b : l.bridges)
        grow({b.x, (b.nearZ + b.farZ) * 0.5f}, {b.width, b.farZ - b.nearZ + 1});
    for (const LevelFerry& f : l.ferries) grow({f.x, (f.nearZ + f.farZ) * 0.5f}, {f.size, f.farZ - f.nearZ});
    // The map must be sized before anything is drawn on it; it reaches 2 units beyond the
    // outermost piece on each side.
    map.Reset({lo.x - 2, lo.y - 2}, {hi.x + 2, hi.y + 2}, 0.5f);
    for (const LevelArea& g : l.grounds) map.Fill(g.center, g.size, 0, WalkMap::kFree);
    for (std::size_t k = 0; k < l.bridges.size(); ++k) {
        // The extra unit of length carries the deck half a unit onto each bank, so it joins the
        // ground: near 10 and far 20 fill 9.5 to 20.5. The cell value holds the bridge's index,
        // which keeps the bridges apart.
        const LevelBridge& b = l.bridges[k];
        map.Fill({b.x, (b.nearZ + b.farZ) * 0.5f}, {b.width, b.farZ - b.nearZ + 1}, 0,
                 static_cast<WalkMap::Cell>(WalkMap::kBridge + k));
    }
    for (std::size_t k = 0; k < l.ferries.size(); ++k) {
        // The two berths get neighbouring values, so ferry 1 uses kFerry + 2 and kFerry + 3. The
        // water between them isn't filled here; SetFerry tells the map that the berths belong
        // together. With near 10, far 30 and size 5 their centres are at 12.5 and 27.5.
        const LevelFerry& f = l.ferries[k];
        const Vector2 home{f.x, f.nearZ + f.size * 0.5f}, away{f.x, f.farZ - f.size * 0.5f};
        const auto kind = static_cast<WalkMap::Cell>(WalkMap::kFerry + 2 * k);
        map.Fill(home, {f.size, f.size}, 0, kind);
        map.Fill(away, {f.size, f.size}, 0, static_cast<WalkMap::Cell>(kind + 1));
        map.SetFerry(static_cast<int>(k), home, away);
    }
    for (std::size_t i = 0; i < l.fences.size(); ++i) {
        if (static_cast<int>(i) == skipFence) continue;
        // An invisible fence is blocked like a visible one. A fence of n points has n - 1 walls,
        // and one more from the last point to the first when it is closed.
        const LevelFence& f = l.fences[i];
        for (std::size_t p = 1; p < f.points.size(); ++p) BlockWall(map, f.points[p - 1], f.points[p]);
        if (f.closed) BlockWall(map, f.points.back(), f.points.front());
    }
    for (const LevelBridge& b : l.bridges)
        for (float side : {-0.5f, 0.5f})
            BlockWall(map, {b.x + side * b.width, b.nearZ}, {b.x + side * b.width, b.farZ});
    for (const LevelFerry& f : l.ferries)
        for (float side : {-1.0f, 1.0f}) {
            // The wall's middle stands half a unit outside the raft, which puts its inner face on
            // the raft's edge: a raft of size 5 has walls 3 from its middle, each 0.5 thick to
            // either side.
            const float x = f.x + side * (f.size * 0.5f + 0.5f);
            BlockWall(map, {x, f.nearZ}, {x, f.farZ});
        }
    // A kind without a model has no building and blocks nothing. Pads aren't blocked either, since
    // the loader has to drive onto them.
    for (const LevelMachine& m : l.machines)
        if (const MachineKindRow& kind = KindRow(m.kind); kind.model)
            BlockBuilding(map, kind.model(), m.building, m.yaw);
}

LevelCheck::LevelCheck(LevelText text) : text_(std::move(text)) {}

// Defined here, where WalkMap is a complete type, as destroying the map requires.
LevelCheck::~LevelCheck() = default;

// Does one stage, or one piece of the flood, and returns true when the check is over, whether it
// passed or failed; load() then holds the level or the error. Call it until it returns true.
// Further calls change nothing and return true again.
bool LevelCheck::Continue(int cells) {
    switch (stage_) {
    case Stage::Read:
        // A file that fails to read is finished in this first call, as there is no yard to lay
        // out.
        level_ = ParseLevel(text_, load_.error, machinePaths_);
        stage_ = level_ ? Stage::Fill : Stage::Done;
        return stage_ == Stage::Done;
    // Filling the map takes a call of its own, so that no one call has to both fill and flood.
    case Stage::Fill:
        map_ = std::make_unique<WalkMap>();
        BeginRoute(*level_, *map_);
        stage_ = Stage::Flood;
        return false;
    case Stage::Flood: {
        if (!map_->ContinueFlood(cells)) return false;
        Reader r;
        // `level_` is moved away once the route is accepted, so CheckRoute must come first. A
        // check that passes leaves exactly one level in the load.
        if (CheckRoute(*level_, machinePaths_, *map_, r))
            load_.levels.push_back(std::move(level_));
        else
            load_.error = text_.file + ": " + r.error;
        // The map is of no use after the verdict, so it is released now and not with the check.
        map_.reset();
        stage_ = Stage::Done;
        return true;
    }
    case Stage::Done:
        return true;
    }
    return true;
}

// All or nothing: the first bad file gives an empty set and its message, and later files aren't
// looked at. The order of the texts becomes the order of play.
LevelLoad ParseLevels(const std::vector<LevelText>& texts) {
    LevelLoad load;
    if (texts.empty()) {
        load.error = "no level files";
        return load;
    }
    for (const LevelText& t : texts) {
        LevelCheck check(t);
        // With the largest possible allowance the flood isn't cut into pieces by the caller's
        // limit.
        while (!check.Continue(std::numeric_limits<int>::max())) {
        }
        if (!check.load().ok()) return {{}, check.load().error};
        std::shared_ptr<const LevelData> level = check.load().levels.front();
        // Compared with the yards already accepted, so the message blames the later file and names
        // the earlier one.
        for (const auto& earlier : load.levels) {
            if (earlier->name == level->name)
                return {{},
                        t.file + ": name: \"" + level->name + "\" is also the name of the level in " +
                            earlier->file};
            for (const LevelBridge& b : level->bridges)
                for (const LevelBridge& e : earlier->bridges)
                    if (b.zone == e.zone)
                        return {{},
                                t.file + ": bridges: the zone name \"" + b.zone + "\" is also used in " +
                                    earlier->file + " (the two bridges would share one price)"};
        }
        load.levels.push_back(std::move(level));
    }
    return load;
}

// Returns an empty text on success, otherwise the complaint. After a failure `texts` may still
// hold the files read before it.
std::string ReadLevelTexts(const std::filesystem::path& dir, std::vector<LevelText>& texts) {
    texts.clear();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return dir.string() + ": no such folder of levels";
    std::vector<std::filesystem::path> files;
    // Folders inside this one aren't entered, and the extension must be ".json" in lower case on
    // systems that tell case apart.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) return dir.string() + ": " + ec.message();
    if (files.empty()) return dir.string() + ": no level files (*.json) in this folder";
    // A directory is listed in no particular order, while this order becomes the order of play.
    // Names compare as text, so "10.json" comes before "2.json"; numbers need leading zeros.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // Sized before reading, so a wrong file (a huge one) is named instead of filling memory; and
        // read one byte past the cap, for a file that grows meanwhile.
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        // If the size can't be found, the file isn't refused yet: opening and reading it decide.
        if (!ec && size > kMaxLevelFileBytes) return file.string() + ": " + TooLarge(size);
        std::ifstream in(file, std::ios::binary);
        std::string text(kMaxLevelFileBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A file shorter than the buffer ends the read with the end and fail bits set, which is
        // the normal case; that is why bad() is asked and not fail().
        if (in.bad() || !in.is_open()) return file.string() + ": cannot be read";
        // Cut to what was really read. A text still one byte over the cap is refused by
        // ParseLevel.
        text.resize(static_cast<std::size_t>(in.gcount()));
        texts.push_back({file.string(), std::move(text)});
    }
    return "";
}

LevelLoad ReadLevelFolder(const std::filesystem::path& dir) {
    std::vector<LevelText> texts;
    if (std::string error = ReadLevelTexts(dir, texts); !error.empty()) return {{}, std::move(error)};
    return ParseLevels(texts);
}

// Listed by preference, as DefaultLevelFolder takes the first that exists. Which entries there are
// depends on the platform and the build, and the list may be empty.
std::vector<std::filesystem::path> LevelFolderCandidates() {
    std::vector<std::filesystem::path> folders;
#if defined(__EMSCRIPTEN__)
    // Where the web page's preload puts them in the browser's file system.
    folders.emplace_back("/content/levels");
#endif
#if defined(__linux__)
    std::error_code ec;
    // The link leads to the running program, so the folders are found whatever the working
    // directory is. A program at /opt/game/bin/app looks in /opt/game/bin/levels, then in
    // /opt/game/share/scrapyard/levels.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        folders.push_back(exe.parent_path() / "levels");
        folders.push_back(exe.parent_path().parent_path() / "share" / "scrapyard" / "levels");
    }
#endif
#ifdef SCRAPYARD_SOURCE_LEVELS
    folders.emplace_back(SCRAPYARD_SOURCE_LEVELS);
#endif
    return folders;
}

// When no candidate exists the last one is returned all the same, so that reading it fails with a
// message naming a folder. Without candidates it is "levels" in the working directory.
std::filesystem::path DefaultLevelFolder() {
    const auto folders = LevelFolderCandidates();
    std::error_code ec;
    for (const auto& f : folders)
        if (std::filesystem::is_directory(f, ec)) return f;
    return folders.empty() ? std::filesystem::path("levels") : folders.back();
}

// Read at the first call and kept until the program ends; C++ runs this initialisation once even
// if several threads arrive together. A failed load is kept too, so callers should look at its
// error, and files changed later aren't noticed.
const LevelLoad& DefaultLevels() {
    static const LevelLoad load = ReadLevelFolder(DefaultLevelFolder());
    return load;
}

} // namespace content
