#include "content/MadeYards.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace content {
namespace {

// ---- numbers: whole tenths of a unit, so nothing in the making depends on floating point ----

// A length or position in tenths of a world unit.
using Tenths = int;
constexpr Tenths U(int units) {
    return units * 10;
}

std::string Num(Tenths t) {
    const bool negative = t < 0;
    const int a = negative ? -t : t;
    std::string s = (negative ? "-" : "") + std::to_string(a / 10);
    if (a % 10 != 0) s += "." + std::to_string(a % 10);
    return s;
}

// The yard's own random sequence (splitmix64): the same numbers for the same seed everywhere.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number from lo to hi, both included.
    int Range(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool Chance(int percent) { return Range(0, 99) < percent; }
    int Sign() { return Chance(50) ? 1 : -1; }

private:
    std::uint64_t state_;
};

// ---- the curve: what rises with the number ----

// Every three yards are a step: more and heavier cars, worth more.
struct Curve {
    int step = 0;
    int cars = 0;              // cars in the yard, about
    std::int32_t coin = 0;     // what a piece of an ordinary car pays
    std::int32_t crushing = 0; // how much crushing an ordinary car takes
};

Curve CurveFor(int number) {
    Curve c;
    c.step = std::max(0, (number - 6) / 3);
    c.cars = std::min(38 + 3 * c.step, 70);
    c.coin = std::min(45 + 5 * c.step, 400);
    c.crushing = std::min(250 + 50 * c.step, 1500);
    return c;
}

// Coins a player is expected to earn from a car, per unit of its pieces' pay: a car breaks into
// pieces that pay in the recycler's rhythm, which comes to about 0.35 of `coinCount` a car (the
// hand-made yards measure 0.33 to 0.37).
std::int64_t Earned(std::int64_t coinCount, int cars) {
    return coinCount * cars * 7 / 20;
}

// A bridge costs about 60% of what the yard pays on its near side: a player crosses with money
// left for an upgrade, in tens.
std::int32_t PriceFor(std::int64_t earnings) {
    const std::int64_t price = std::clamp<std::int64_t>(earnings * 6 / 10, 50, 900000);
    return static_cast<std::int32_t>((price + 5) / 10 * 10);
}

const char* const kKinds[] = {"carCom", "carJeep", "carJC"};
// A jeep pays the ordinary price; a compact less, the big one more.
constexpr int kKindPay[] = {80, 100, 125};

// ---- the yard as it is drawn ----

struct Area {
    std::string name;
    Tenths x, z, w, d;
};

struct CarGroup {
    int kind = 0;
    int count = 0;
    std::int32_t coinCount = 0, partCount = 0, maxAmount = 100;
    Tenths x = 0, z = 0, w = 0, d = 0;
    int columns = 1;
    // Which side of the yard's bridges it stands: 0 near, 1 between, 2 beyond.
    int side = 0;
};

struct Bridge {
    std::string zone;
    std::int32_t price = 0;
    Tenths x = 0, nearZ = 0, farZ = 0;
};

struct Ferry {
    std::string name;
    Tenths x = 0, nearZ = 0, farZ = 0;
};

struct Fence {
    std::string name;
    std::vector<std::pair<Tenths, Tenths>> points;
    bool closed = false;
};

struct Machine {
    Tenths x = 0, z = 0;
    int yaw = 0;
    Area pad;
    bool board = false;
    Tenths boardX = 0, boardH = 0, boardZ = 0;
};

struct Yard {
    std::string name;
    std::vector<Area> grounds, waters, roads;
    Machine recycler, ironFactory, partFactory, sellPoint;
    Area upgradePad;
    std::vector<CarGroup> cars;
    std::vector<Bridge> bridges;
    std::vector<Ferry> ferries;
    std::vector<Fence> fences;
    std::vector<Area> cameraZones;
    Area finish;
};

// ---- writing it as a level file ----

class Json {
public:
    std::string out;
    void Line(int indent, const std::string& text) {
        out += std::string(static_cast<std::size_t>(indent) * 2, ' ') + text + "\n";
    }
};

std::string Pair(Tenths a, Tenths b) {
    return "[" + Num(a) + ", " + Num(b) + "]";
}
std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

std::string AreaText(const Area& a) {
    std::string s = "{";
    if (!a.name.empty()) s += "\"name\": " + Quote(a.name) + ", ";
    return s + "\"center\": " + Pair(a.x, a.z) + ", \"size\": " + Pair(a.w, a.d) + "}";
}

template <class T, class F>
void List(Json& j, const char* member, const std::vector<T>& items, F text, bool last = false) {
    j.Line(1, Quote(member) + ": [");
    for (std::size_t i = 0; i < items.size(); ++i)
        j.Line(2, text(items[i]) + (i + 1 < items.size() ? "," : ""));
    j.Line(1, std::string("]") + (last ? "" : ","));
}

std::string MachineText(const char* kind, const Machine& m) {
    std::string s = "{\"kind\": " + Quote(kind) + ", \"building\": " + Pair(m.x, m.z) +
                    ", \"yaw\": " + std::to_string(m.yaw) + ", \"pad\": " + AreaText(m.pad);
    if (m.board) s += ", \"board\": [" + Num(m.boardX) + ", " + Num(m.boardH) + ", " + Num(m.boardZ) + "]";
    return s + "}";
}

// The machinery as the level format lists machines: one entry a machine, by kind.
void EmitMachines(Json& j, const Yard& y) {
    j.Line(1, "\"machines\": [");
    j.Line(2, MachineText("recycler", y.recycler) + ",");
    j.Line(2, MachineText("ironFactory", y.ironFactory) + ",");
    j.Line(2, MachineText("partFactory", y.partFactory) + ",");
    j.Line(2, MachineText("sellPoint", y.sellPoint) + ",");
    j.Line(2, "{\"kind\": \"upgradePad\", \"pad\": " + AreaText(y.upgradePad) + "}");
    j.Line(1, "],");
}

std::string Write(const Yard& y, const std::string& note) {
    Json j;
    j.Line(0, "{");
    j.Line(1, "\"note\": " + Quote(note) + ",");
    j.Line(1, "\"name\": " + Quote(y.name) + ",");
    List(j, "grounds", y.grounds, AreaText);
    List(j, "waters", y.waters, AreaText);
    List(j, "roads", y.roads, AreaText);
    EmitMachines(j, y);
    List(j, "cars", y.cars, [](const CarGroup& g) {
        std::string s = "{\"kind\": " + Quote(kKinds[g.kind]) + ", \"count\": " + std::to_string(g.count) +
                        ", \"coinCount\": " + std::to_string(g.coinCount) +
                        ", \"partCount\": " + std::to_string(g.partCount);
        if (g.maxAmount != 100) s += ", \"maxAmount\": " + std::to_string(g.maxAmount);
        return s + ", \"grid\": {\"center\": " + Pair(g.x, g.z) + ", \"size\": " + Pair(g.w, g.d) +
               ", \"columns\": " + std::to_string(g.columns) + "}}";
    });
    List(j, "bridges", y.bridges, [](const Bridge& b) {
        return "{\"zone\": " + Quote(b.zone) + ", \"price\": " + std::to_string(b.price) +
               ", \"x\": " + Num(b.x) + ", \"near\": " + Num(b.nearZ) + ", \"far\": " + Num(b.farZ) +
               ", \"width\": 8}";
    });
    List(j, "ferries", y.ferries, [](const Ferry& f) {
        return "{\"name\": " + Quote(f.name) + ", \"x\": " + Num(f.x) + ", \"near\": " + Num(f.nearZ) +
               ", \"far\": " + Num(f.farZ) + ", \"size\": 5}";
    });
    List(j, "fences", y.fences, [](const Fence& f) {
        std::string s = "{\"name\": " + Quote(f.name) + ", \"points\": [";
        for (std::size_t i = 0; i < f.points.size(); ++i)
            s += (i ? ", " : "") + Pair(f.points[i].first, f.points[i].second);
        return s + "]" + (f.closed ? ", \"closed\": true" : "") + "}";
    });
    List(j, "cameraZones", y.cameraZones, AreaText);
    j.Line(1, "\"finish\": " + AreaText(y.finish));
    j.Line(0, "}");
    return j.out;
}

// ---- drawing ----

constexpr Tenths kBack = U(-16);     // the yard's near edge, behind the machinery
constexpr Tenths kFirstCars = U(11); // cars stand beyond the machinery
constexpr Tenths kBridgeHalf = U(4); // a bridge is 8 wide
constexpr Tenths kRaftHalf = U(3);   // a raft of 5 needs an opening of 6
constexpr Tenths kRiver = U(8);      // water a bridge spans
constexpr Tenths kRaftRiver = U(12); // water a raft crosses: over twice the raft

class Maker {
public:
    Maker(int number, int attempt)
        : number_(number), curve_(CurveFor(number)),
          dice_(std::uint64_t{0x5C4A9D2E61B7F03D} ^
                (static_cast<std::uint64_t>(number) * std::uint64_t{0x100000001B3}) ^
                (static_cast<std::uint64_t>(attempt) << 56)) {}

    Yard Make(YardLayout layout) {
        y_.name = MadeYardName(number_);
        half_ = U(dice_.Range(11, 14) * 2);
        if (layout == YardLayout::Ring) half_ = U(dice_.Range(14, 15) * 2);
        // From the second made yard on, the machinery may stand the other way round.
        mirror_ = number_ > 6 && dice_.Chance(50) ? -1 : 1;
        Machinery();
        switch (layout) {
        case YardLayout::Lanes:
            Lanes();
            break;
        case YardLayout::Switchback:
            Switchback();
            break;
        case YardLayout::Island:
            Island();
            break;
        case YardLayout::TwoBridges:
            TwoBridges();
            break;
        case YardLayout::Ring:
            Ring();
            break;
        }
        Prices();
        y_.cameraZones.push_back({"WideView", 0, U(-10), 2 * half_, U(12)});
        return y_;
    }

    YardEarnings earnings;

private:
    // The recycler and the iron factory on one side of the start, the part factory and the sell
    // point on the other, the upgrade pad behind: the layout every yard shares.
    void Machinery() {
        const int s = mirror_;
        auto m = [&](Tenths x, Tenths z, int yaw, Area pad) {
            Machine machine;
            machine.x = s * x;
            machine.z = z;
            machine.yaw = s * yaw;
            machine.pad = pad;
            machine.pad.x = s * pad.x;
            return machine;
        };
        y_.recycler = m(U(-18), U(3), 90, {"", U(-23) / 2, U(3), U(7), U(7)});
        y_.ironFactory = m(-185, U(-8) - 5, 90, {"", U(-12), -85, U(6), U(5)});
        y_.ironFactory.board = true;
        y_.ironFactory.boardX = s * -154, y_.ironFactory.boardH = 42, y_.ironFactory.boardZ = -85;
        y_.partFactory = m(185, U(3), -90, {"", U(12), U(3), U(6), U(6)});
        y_.partFactory.board = true;
        y_.partFactory.boardX = s * 142, y_.partFactory.boardH = 42, y_.partFactory.boardZ = U(3);
        y_.sellPoint = m(185, -85, -90, {"", U(13), -85, U(5), U(5)});
        y_.upgradePad = {"", 0, -105, U(6), U(4)};
    }

    // Ground from the yard's back edge to `nearZ`, fenced on three sides, open where the bridges
    // and rafts leave it.
    void NearGround(Tenths nearZ, std::vector<std::pair<Tenths, Tenths>> gaps) {
        y_.grounds.push_back({"Ground", 0, (kBack + nearZ) / 2, 2 * half_, nearZ - kBack});
        BankFences("Near", nearZ, std::move(gaps), true);
    }

    // Fences along a bank at `z` with the given openings (centre, half width), joined round the
    // ground behind it (toward the start when `near`) into one outline.
    void BankFences(const std::string& name, Tenths z, std::vector<std::pair<Tenths, Tenths>> gaps, bool near,
                    Tenths depth = 0) {
        std::sort(gaps.begin(), gaps.end());
        const Tenths back = near ? kBack : z + depth;
        const Tenths left = gaps.front().first - gaps.front().second;
        const Tenths right = gaps.back().first + gaps.back().second;
        Fence outline{name + "Fence",
                      {{left, z}, {-half_, z}, {-half_, back}, {half_, back}, {half_, z}, {right, z}}};
        y_.fences.push_back(outline);
        for (std::size_t i = 1; i < gaps.size(); ++i) {
            const Tenths a = gaps[i - 1].first + gaps[i - 1].second, b = gaps[i].first - gaps[i].second;
            y_.fences.push_back({name + "Fence" + std::to_string(i), {{a, z}, {(a + b) / 2, z}, {b, z}}});
        }
    }

    // A stretch of ground between two banks, fenced along both sides and both banks but where the
    // bridges come in and go out.
    void MiddleGround(Tenths fromZ, Tenths toZ, Tenths inX, Tenths outX) {
        y_.grounds.push_back({"MiddleGround", 0, (fromZ + toZ) / 2, 2 * half_, toZ - fromZ});
        y_.fences.push_back(
            {"MiddleLeft",
             {{inX - kBridgeHalf, fromZ}, {-half_, fromZ}, {-half_, toZ}, {outX - kBridgeHalf, toZ}}});
        y_.fences.push_back(
            {"MiddleRight",
             {{inX + kBridgeHalf, fromZ}, {half_, fromZ}, {half_, toZ}, {outX + kBridgeHalf, toZ}}});
    }

    // The ground beyond the last water with the finish at its far end; returns its far edge.
    Tenths FarGround(Tenths z, Tenths depth, std::vector<std::pair<Tenths, Tenths>> gaps, Tenths finishX) {
        y_.grounds.push_back({"FarGround", 0, z + depth / 2, 2 * half_, depth});
        BankFences("Far", z, std::move(gaps), false, depth);
        y_.finish = {"", finishX, z + depth - U(5), U(8), U(6)};
        return z + depth;
    }

    void Water(Tenths nearZ, Tenths farZ) {
        y_.waters.push_back({"", 0, (nearZ + farZ) / 2, 2 * half_ + U(90), farZ - nearZ});
    }

    void AddBridge(Tenths x, Tenths nearZ, Tenths farZ) {
        const std::string zone = "Bridge" + std::to_string(number_) +
                                 (y_.bridges.empty() ? "" : std::string(1, char('a' + y_.bridges.size())));
        y_.bridges.push_back({zone, 0, x, nearZ, farZ});
        Water(nearZ, farZ);
    }

    // The road from the start to (x, z): straight on, or along and across at a bend.
    void Road(Tenths fromX, Tenths fromZ, Tenths toX, Tenths toZ) {
        if (fromX == toX) {
            y_.roads.push_back({"", fromX, (fromZ + toZ) / 2, U(6), toZ - fromZ});
            return;
        }
        // Halfway, on a whole unit.
        const Tenths bend = fromZ + (toZ - fromZ) / 20 * 10;
        y_.roads.push_back({"", fromX, (fromZ + bend) / 2 + U(3) / 2, U(6), bend - fromZ + U(3)});
        const Tenths lo = std::min(fromX, toX) - U(3), hi = std::max(fromX, toX) + U(3);
        y_.roads.push_back({"", (lo + hi) / 2, bend, hi - lo, U(6)});
        y_.roads.push_back({"", toX, (bend + toZ) / 2 - U(3) / 2, U(6), toZ - bend + U(3)});
    }

    int Kind() {
        // Heavier kinds come more often as the yards go on.
        const int big = std::min(20 + 8 * curve_.step, 60);
        const int roll = dice_.Range(0, 99);
        return roll < big ? 2 : roll < big + (100 - big) / 2 ? 1 : 0;
    }

    // A grid of cars over the area; `worth` and `weight` in percent of the curve's ordinary car.
    void Cars(Tenths x, Tenths z, Tenths w, Tenths d, int count, int columns, int worth, int weight,
              int side) {
        if (count < 1) return;
        CarGroup g;
        g.kind = Kind();
        g.count = count;
        g.columns = std::clamp(columns, 1, count);
        g.coinCount = std::clamp<std::int32_t>(curve_.coin * kKindPay[g.kind] / 100 * worth / 100, 1, 1000);
        g.partCount = std::clamp<std::int32_t>(g.coinCount / 5, 1, 1000);
        g.maxAmount = std::clamp<std::int32_t>(curve_.crushing * weight / 100 / 10 * 10, 100, 100000);
        // A grid needs some size, even for one row or one column.
        g.x = x, g.z = z, g.w = std::max(w, U(1)), g.d = std::max(d, U(1));
        g.side = side;
        y_.cars.push_back(g);
        const std::int64_t earned = Earned(g.coinCount, count);
        (side == 0 ? earnings.nearSide : side == 1 ? earnings.middle : earnings.farSide) += earned;
    }

    // Rows of cars across the ground between two depths, in `groups` bands.
    void Bands(Tenths fromZ, Tenths toZ, int cars, int groups, int worth, int weight, int side, Tenths x0 = 0,
               Tenths width = 0) {
        if (width == 0) width = 2 * half_ - U(12);
        const Tenths band = (toZ - fromZ) / groups;
        int left = cars;
        for (int i = 0; i < groups; ++i) {
            const int count = i + 1 == groups ? left : cars / groups;
            left -= count;
            const int columns = std::clamp(width / U(4), 3, 9);
            const int rows = (count + columns - 1) / columns;
            // Rows six apart where the band has room, closer where it has not.
            const Tenths depth = std::min(band - U(4), U(6) * std::max(rows - 1, 0));
            const Tenths shift = U(dice_.Range(-1, 1));
            Cars(x0 + shift, fromZ + band * i + band / 2, width, std::max<Tenths>(depth, 0), count, columns,
                 worth + dice_.Range(-10, 10), weight + 10 * dice_.Range(0, 5), side);
        }
    }

    Tenths Across(int margin) {
        return U(dice_.Range(-(half_ / 10 - margin) / 2, (half_ / 10 - margin) / 2) * 2);
    }

    // How deep a stretch `width` wide must be for `cars` cars to stand with room to drive between
    // them (about 30 square units a car).
    static Tenths RoomFor(int cars, Tenths width) { return cars * U(30) * 10 / width; }

    // Rows of cars up a road to one bridge: the plainest plan.
    void Lanes() {
        const int far = curve_.cars / 5;
        const Tenths room = kFirstCars + U(8) + RoomFor(curve_.cars - far, 2 * half_ - U(12));
        const Tenths nearZ = std::max(U(dice_.Range(22, 30) * 2), (room + U(2) - 1) / U(2) * U(2));
        const Tenths bx = Across(9);
        NearGround(nearZ, {{bx, kBridgeHalf}});
        AddBridge(bx, nearZ, nearZ + kRiver);
        const Tenths depth = U(dice_.Range(13, 16) * 2);
        FarGround(nearZ + kRiver, depth, {{bx, kBridgeHalf}}, bx);
        Road(0, U(4), bx, nearZ);
        Bands(kFirstCars, nearZ - U(8), curve_.cars - far, dice_.Range(3, 4), 100, 100, 0);
        Bands(nearZ + kRiver + U(5), nearZ + kRiver + depth - U(11), far, 1, 130, 150, 2);
    }

    // Fences across the yard from alternate sides: the way to the bridge winds through lanes of cars.
    void Switchback() {
        const int turns = curve_.step >= 2 ? 3 : 2;
        const Tenths spacing = U(dice_.Range(14, 16));
        const int open = dice_.Sign();
        const Tenths gap = U(dice_.Range(10, 12));
        std::vector<Tenths> lines;
        for (int k = 0; k < turns; ++k) lines.push_back(U(23) + spacing * k);
        const Tenths nearZ = lines.back() + spacing + U(6);
        // The last opening is on side `last`: the bridge waits on the other.
        const int last = (turns % 2 == 1) ? open : -open;
        const Tenths bx = -last * (half_ - U(10));
        NearGround(nearZ, {{bx, kBridgeHalf}});
        for (int k = 0; k < turns; ++k) {
            const int side = (k % 2 == 0) ? open : -open;
            const Tenths wall = -side * half_, end = side * (half_ - gap);
            y_.fences.push_back({"Turn" + std::to_string(k + 1),
                                 {{wall, lines[static_cast<std::size_t>(k)]},
                                  {(wall + end) / 2, lines[static_cast<std::size_t>(k)]},
                                  {end, lines[static_cast<std::size_t>(k)]}}});
        }
        AddBridge(bx, nearZ, nearZ + kRiver);
        const Tenths depth = U(dice_.Range(13, 15) * 2);
        FarGround(nearZ + kRiver, depth, {{bx, kBridgeHalf}}, bx);
        Road(bx, nearZ - U(10), bx, nearZ);
        // A lane of cars between each two fences, the first before the first fence.
        const int far = curve_.cars / 6;
        const int lanes = turns + 1;
        const int perLane = (curve_.cars - far) / lanes;
        std::vector<Tenths> edges{kFirstCars - U(3)};
        for (Tenths l : lines) edges.push_back(l);
        edges.push_back(nearZ - U(5));
        for (int i = 0; i < lanes; ++i) {
            const Tenths from = edges[static_cast<std::size_t>(i)] + U(4),
                         to = edges[static_cast<std::size_t>(i) + 1] - U(4);
            const int count = i + 1 == lanes ? curve_.cars - far - perLane * (lanes - 1) : perLane;
            const int columns = std::clamp(count / 2, 3, 9);
            Cars(0, (from + to) / 2, 2 * half_ - U(12), std::max<Tenths>(to - from - U(1), 0), count, columns,
                 100 + 5 * i, 100 + 15 * i, 0);
        }
        Bands(nearZ + kRiver + U(5), nearZ + kRiver + depth - U(11), far, 1, 130, 150, 2);
    }

    // A raft to an island of the dearest cars beside the far ground the bridge leads to.
    void Island() {
        if (half_ < U(24)) half_ = U(24);
        const Tenths nearZ = U(dice_.Range(22, 28) * 2);
        const int side = dice_.Sign();
        const Tenths rx = side * (half_ - U(10)), bx = -side * (half_ - U(14));
        const Tenths farZ = nearZ + kRaftRiver;
        NearGround(nearZ, {{rx, kRaftHalf}, {bx, kBridgeHalf}});
        y_.bridges.push_back({"Bridge" + std::to_string(number_), 0, bx, nearZ, farZ});
        Water(nearZ, farZ);
        y_.ferries.push_back({"Ferry" + std::to_string(number_), rx, nearZ, farZ});
        const Tenths depth = U(dice_.Range(14, 16) * 2);
        const Tenths top = FarGround(farZ, depth, {{rx, kRaftHalf}, {bx, kBridgeHalf}}, bx);
        const Tenths ix = side * U(dice_.Range(4, 7));
        y_.fences.push_back({"IslandFence", {{ix, farZ}, {ix, (farZ + top) / 2}, {ix, top}}});
        Road(0, U(4), bx, nearZ);
        const int island = std::clamp(curve_.cars / 5, 6, 12), mainland = std::max(4, curve_.cars / 8);
        Bands(kFirstCars, nearZ - U(8), curve_.cars - island - mainland, dice_.Range(2, 3), 100, 100, 0);
        // The island's width lies between its fence and the yard's edge.
        const Tenths iw = half_ - (ix < 0 ? -ix : ix);
        Cars((ix + side * half_) / 2, farZ + depth / 2 - U(1), iw - U(8), depth - U(14), island,
             iw >= U(20) ? 3 : 2, 160, 200, 0);
        Cars((ix - side * half_) / 2, farZ + U(9), 2 * half_ - iw - U(10), U(4), mainland, 4, 130, 150, 2);
    }

    // Two waters, two bridges: the middle ground pays for the second.
    void TwoBridges() {
        const Tenths nearZ = U(dice_.Range(19, 23) * 2);
        const Tenths b1 = Across(9);
        Tenths b2 = Across(9);
        if ((b2 > b1 ? b2 - b1 : b1 - b2) < U(12)) b2 = b1 > 0 ? b1 - U(14) : b1 + U(14);
        const Tenths midFrom = nearZ + kRiver, midTo = midFrom + U(dice_.Range(13, 16) * 2);
        NearGround(nearZ, {{b1, kBridgeHalf}});
        AddBridge(b1, nearZ, midFrom);
        MiddleGround(midFrom, midTo, b1, b2);
        AddBridge(b2, midTo, midTo + kRiver);
        const Tenths depth = U(dice_.Range(13, 15) * 2);
        FarGround(midTo + kRiver, depth, {{b2, kBridgeHalf}}, b2);
        Road(0, U(4), b1, nearZ);
        Road(b1, midFrom, b2, midTo);
        const int middle = curve_.cars * 3 / 10, far = curve_.cars / 6;
        Bands(kFirstCars, nearZ - U(8), curve_.cars - middle - far, dice_.Range(2, 3), 100, 100, 0);
        Bands(midFrom + U(5), midTo - U(9), middle, 2, 125, 140, 1);
        Bands(midTo + kRiver + U(5), midTo + kRiver + depth - U(11), far, 1, 150, 170, 2);
    }

    // A pond in the middle of the yard with the way round it on both sides.
    void Ring() {
        const Tenths pond = U(dice_.Range(8, 11));
        const int far = curve_.cars / 6, top = curve_.cars / 5;
        const int sides = (curve_.cars - far - top) / 2;
        const Tenths sw = half_ - pond - U(8);
        const int sideColumns = sw >= U(10) ? 3 : 2;
        // Long enough a pond that the cars along its sides stand five apart.
        const int rows = (curve_.cars - far - top - sides + sideColumns - 1) / sideColumns;
        const Tenths from = U(dice_.Range(17, 20));
        const Tenths to = from + std::max(U(dice_.Range(12, 16) * 2), U(5) * rows + U(6));
        const Tenths nearZ = to + U(dice_.Range(8, 10) * 2);
        const Tenths bx = Across(9);
        y_.grounds.push_back({"Ground", 0, (kBack + from) / 2, 2 * half_, from - kBack});
        // The sides reach into the ground before and after the pond, so no seam lies across the way.
        y_.grounds.push_back(
            {"RingLeft", -(half_ + pond) / 2, (from + to) / 2, half_ - pond, to - from + U(4)});
        y_.grounds.push_back(
            {"RingRight", (half_ + pond) / 2, (from + to) / 2, half_ - pond, to - from + U(4)});
        y_.grounds.push_back({"RingTop", 0, (to + nearZ) / 2, 2 * half_, nearZ - to});
        y_.waters.push_back({"", 0, (from + to) / 2, 2 * pond, to - from});
        const Tenths e = pond + U(1) / 2;
        y_.fences.push_back(
            {"PondFence",
             {{-e, from - U(1) / 2}, {e, from - U(1) / 2}, {e, to + U(1) / 2}, {-e, to + U(1) / 2}},
             true});
        BankFences("Near", nearZ, {{bx, kBridgeHalf}}, true);
        AddBridge(bx, nearZ, nearZ + kRiver);
        const Tenths depth = U(dice_.Range(13, 15) * 2);
        FarGround(nearZ + kRiver, depth, {{bx, kBridgeHalf}}, bx);
        // The road round the pond.
        const Tenths lane = (half_ + pond) / 2;
        y_.roads.push_back({"", -lane, (from + to) / 2, U(6), to - from + U(6)});
        y_.roads.push_back({"", lane, (from + to) / 2, U(6), to - from + U(6)});
        y_.roads.push_back({"", 0, to + U(3), 2 * lane + U(6), U(6)});
        y_.roads.push_back({"", 0, from - U(3), 2 * lane + U(6), U(6)});
        Cars(-lane, (from + to) / 2, sw, to - from - U(6), sides, sideColumns, 100, 100, 0);
        Cars(lane, (from + to) / 2, sw, to - from - U(6), curve_.cars - far - top - sides, sideColumns, 110,
             115, 0);
        Bands(to + U(4), nearZ - U(8), top, 1, 120, 130, 0);
        Bands(nearZ + kRiver + U(5), nearZ + kRiver + depth - U(11), far, 1, 140, 160, 2);
    }

    // Each bridge costs what the ground before it pays; the second what the middle ground pays.
    void Prices() {
        if (y_.bridges.empty()) return;
        y_.bridges[0].price = PriceFor(earnings.nearSide);
        if (y_.bridges.size() > 1) y_.bridges[1].price = PriceFor(earnings.middle + earnings.nearSide / 4);
    }

    int number_;
    Curve curve_;
    Dice dice_;
    Yard y_;
    Tenths half_ = U(22);
    int mirror_ = 1;
};

} // namespace

const char* YardLayoutName(YardLayout layout) {
    switch (layout) {
    case YardLayout::Lanes:
        return "lanes";
    case YardLayout::Switchback:
        return "switchback";
    case YardLayout::Island:
        return "island";
    case YardLayout::TwoBridges:
        return "two bridges";
    case YardLayout::Ring:
        return "ring";
    }
    return "lanes";
}

YardLayout MadeYardLayout(int number) {
    // The first made yards bring the plans in one by one; after them every five yards shuffle the
    // five plans, the first of a round never the last of the round before.
    constexpr int kFirst = 6;
    if (number < kFirst + kYardLayouts) return static_cast<YardLayout>(std::max(0, number - kFirst));
    const int round = (number - kFirst - kYardLayouts) / kYardLayouts;
    std::array<int, kYardLayouts> order{};
    int previousLast = kYardLayouts - 1;
    for (int r = 0; r <= round; ++r) {
        for (int i = 0; i < kYardLayouts; ++i) order[static_cast<std::size_t>(i)] = i;
        Dice dice(std::uint64_t{0xA0761D6478BD642F} + static_cast<std::uint64_t>(r));
        for (int i = kYardLayouts - 1; i > 0; --i)
            std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(dice.Range(0, i))]);
        if (order[0] == previousLast) std::swap(order[0], order[1]);
        previousLast = order[kYardLayouts - 1];
    }
    return static_cast<YardLayout>(order[static_cast<std::size_t>((number - kFirst) % kYardLayouts)]);
}

std::string MadeYardName(int number) {
    return "Level" + std::to_string(number);
}

YardMaking::YardMaking(int number) : number_(number) {
    made_.layout = MadeYardLayout(number);
}

YardMaking::~YardMaking() = default;

bool YardMaking::Continue(int cells) {
    // Should a draw ever fail the loader's checks, the next draw from the same number is taken:
    // still the same yard on every machine.
    constexpr int kDraws = 8;
    if (done_) return true;
    if (!check_) {
        Maker maker(number_, made_.draw);
        const Yard yard = maker.Make(made_.layout);
        made_.text = Write(yard, "Yard " + std::to_string(number_) + ", made from its number (" +
                                     YardLayoutName(made_.layout) + ")");
        made_.earnings = maker.earnings;
        check_ = std::make_unique<LevelCheck>(LevelText{"made yard " + std::to_string(number_), made_.text});
        return false;
    }
    if (!check_->Continue(cells)) return false;
    made_.load = check_->load();
    check_.reset();
    if (made_.load.ok() || made_.draw + 1 == kDraws)
        done_ = true;
    else
        ++made_.draw;
    return done_;
}

MadeYard MakeYard(int number) {
    YardMaking making(number);
    while (!making.Continue(std::numeric_limits<int>::max())) {
    }
    return making.made();
}

std::shared_ptr<const LevelData> YardData(const LevelSet& files, int number) {
    if (number >= 1 && number <= static_cast<int>(files.size()))
        return files[static_cast<std::size_t>(number - 1)];
    if (number < 1) return nullptr;
    const MadeYard made = MakeYard(number);
    if (!made.load.ok()) {
        engine::Log::Error("yard " + std::to_string(number) + " could not be made: " + made.load.error);
        return nullptr;
    }
    return made.load.levels.front();
}

} // namespace content
