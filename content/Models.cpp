/*
 * Builds the game's models in code by adding coloured primitive shapes to a MeshBuilder and
 * sharing the result. Cars, loader body, buildings, coin, part, iron and flag are made on first
 * request, then kept in function-local statics, so their callers share one mesh and a change to it
 * shows everywhere. Pads, ground, water, bridges and loader wheels depend on the caller's sizes
 * and are made anew per call, while fences are reused by length as long as one exists. Vehicles
 * face +Z, and standing models are laid out upward from y = 0.
 */
#include "content/Models.h"

#include "content/Palette.h"
#include "foundation/NameManager.h"
#include "platform/graphics/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using engine::Color;
using engine::Mesh;
using engine::MeshBuilder;
using engine::Placement;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace Shapes = engine::Shapes;

namespace content {
namespace {

// Wheels lie on their side: the cylinder's axis turned from Y to X.
const Quaternion kWheelTurn = Quaternion::Euler(0, 0, 90);

// Unscaled placement; with no rotation given, the shape keeps its own axes, so a cylinder stands
// upright along Y.
Placement At(Vector3 p, Quaternion r = {}) {
    return Placement{p, r, {1, 1, 1}, std::nullopt};
}

// The hub is 0.04 wider than the tyre, so it stands out 0.02 on each side; at equal width the two
// end faces would coincide and flicker.
void AddWheel(MeshBuilder& b, Vector3 at, float radius, float width) {
    b.Add(Shapes::Cylinder(radius, width, 12, palette::tyre), At(at, kWheelTurn));
    b.Add(Shapes::Cylinder(radius * 0.5f, width + 0.04f, 8, palette::chrome), At(at, kWheelTurn));
}

// The axle height equals the radius, so the tyres just touch y = 0 whatever their size. `front`
// and `back` are Z positions, and `x` is mirrored to both sides.
void AddFourWheels(MeshBuilder& b, float x, float radius, float width, float front, float back) {
    for (float sx : {-1.0f, 1.0f}) {
        AddWheel(b, {sx * x, radius, front}, radius, width);
        AddWheel(b, {sx * x, radius, back}, radius, width);
    }
}

void AddLamps(MeshBuilder& b, float halfLength, float y, float spread) {
    for (float sx : {-1.0f, 1.0f}) {
        b.Add(Shapes::Box({0.32f, 0.14f, 0.06f}, palette::lamp), At({sx * spread, y, halfLength}));
        b.Add(Shapes::Box({0.32f, 0.14f, 0.06f}, palette::tail), At({sx * spread, y, -halfLength}));
    }
}

MeshPtr BuildSedan() {
    const Color body = palette::carCom;
    MeshBuilder b;
    b.Add(Shapes::BevelBox({1.8f, 0.55f, 3.8f}, 0.12f, body), At({0, 0.62f, 0}));
    // The body spans y 0.345 to 0.895 and the cabin starts right there: 1.17 less half of 0.55 is
    // 0.895. Moving one means moving the other.
    b.Add(Shapes::TaperedBox({1.6f, 0.55f, 2.0f}, {1.35f, 1.3f}, -0.1f, body.Shade(1.12f)),
          At({0, 1.17f, -0.25f}));
    // Slightly wider and longer than the cabin but less tall, so it shows as a band of windows
    // around it, with the cabin's colour left above and below.
    b.Add(Shapes::TaperedBox({1.65f, 0.36f, 2.06f}, {1.42f, 1.36f}, -0.1f, palette::glass),
          At({0, 1.18f, -0.25f}));
    for (float z : {1.92f, -1.92f})
        b.Add(Shapes::Box({1.86f, 0.18f, 0.2f}, palette::chrome), At({0, 0.45f, z}));
    AddLamps(b, 1.91f, 0.72f, 0.6f);
    AddFourWheels(b, 0.82f, 0.36f, 0.3f, 1.2f, -1.2f);
    return b.BuildShared("carCom");
}

MeshPtr BuildJeep() {
    const Color body = palette::carJeep;
    MeshBuilder b;
    b.Add(Shapes::BevelBox({1.9f, 0.75f, 3.5f}, 0.1f, body), At({0, 0.88f, 0}));
    b.Add(Shapes::Box({1.84f, 0.1f, 1.8f}, body.Shade(0.85f)), At({0, 2.0f, -0.4f}));
    // Four posts carry the roof. They reach from 1.225 to 1.975, ending a little inside both the
    // body (top 1.255) and the roof (underside 1.95), so no gap shows.
    for (float sx : {-1.0f, 1.0f})
        for (float z : {0.45f, -1.25f})
            b.Add(Shapes::Box({0.1f, 0.75f, 0.1f}, body.Shade(0.85f)), At({sx * 0.87f, 1.6f, z}));
    b.Add(Shapes::Box({1.7f, 0.6f, 0.06f}, palette::glass),
          At({0, 1.58f, 0.47f}, Quaternion::Euler(-12, 0, 0)));
    b.Add(Shapes::Box({1.6f, 0.5f, 0.6f}, palette::loaderTrim.Shade(1.4f)), At({0, 1.45f, -0.7f}));
    // The spare wheel: a quarter turn about X points its axis along Z, so it lies flat against the
    // back.
    b.Add(Shapes::Cylinder(0.42f, 0.25f, 12, palette::tyre),
          At({0, 1.05f, -1.9f}, Quaternion::Euler(90, 0, 0)));
    b.Add(Shapes::Box({1.9f, 0.35f, 0.12f}, palette::chrome), At({0, 0.75f, 1.82f}));
    AddLamps(b, 1.76f, 1.0f, 0.62f);
    AddFourWheels(b, 0.9f, 0.45f, 0.36f, 1.15f, -1.15f);
    return b.BuildShared("carJeep");
}

MeshPtr BuildVan() {
    const Color body = palette::carJC;
    MeshBuilder b;
    b.Add(Shapes::Box({1.7f, 0.3f, 4.0f}, palette::loaderTrim), At({0, 0.5f, 0.1f}));
    b.Add(Shapes::BevelBox({1.9f, 1.3f, 1.3f}, 0.14f, body), At({0, 1.15f, 1.35f}));
    b.Add(Shapes::Box({1.8f, 0.5f, 0.06f}, palette::glass), At({0, 1.45f, 2.0f}));
    b.Add(Shapes::BevelBox({2.0f, 1.8f, 2.6f}, 0.08f, body.Shade(1.25f)), At({0, 1.55f, -0.65f}));
    // A stripe around the cargo box, 0.02 larger in width and length so that it stands 0.01 proud
    // of each wall instead of sharing its surface.
    b.Add(Shapes::Box({2.02f, 0.25f, 2.62f}, palette::accent), At({0, 1.3f, -0.65f}));
    AddLamps(b, 2.0f, 0.9f, 0.65f);
    AddFourWheels(b, 0.9f, 0.4f, 0.32f, 1.35f, -1.1f);
    return b.BuildShared("carJC");
}

// Body size used to cut a car into pieces.
struct Cut {
    // Set by hand, not measured from the meshes: a change to a car's proportions needs the same
    // change in CutOf, or its pieces will appear away from the body they replace.
    float width, length, height;
};

Cut CutOf(CarKind kind) {
    switch (kind) {
    case CarKind::Com:
        return {1.8f, 3.8f, 1.4f};
    case CarKind::Jeep:
        return {1.9f, 3.5f, 1.9f};
    case CarKind::JC:
        return {2.0f, 4.0f, 2.3f};
    }
    // Reached only by a value outside the listed kinds, which gets the sedan's size.
    return {1.8f, 3.8f, 1.4f};
}

// Moves the mesh into shared ownership and names it, so each fragment has a mesh of its own.
MeshPtr Piece(Mesh mesh, const char* name) {
    auto shared = std::make_shared<Mesh>(std::move(mesh));
    shared->name = name;
    return shared;
}

// Places pieces as fractions of the car's size, so one recipe serves each kind. For the jeep
// (height 1.9, length 3.5) the hood sits at y 0.55 * 1.9 = 1.045 and z 0.33 * 3.5 = 1.155. Angles
// are in degrees, and the small tilts keep the pieces from lining up as a whole car.
std::vector<Fragment> BuildFragments(CarKind kind) {
    const Cut c = CutOf(kind);
    const Color dark = CarColor(kind).Shade(0.82f);
    const Color light = CarColor(kind).Shade(1.05f);
    std::vector<Fragment> f;
    auto add = [&](Mesh m, const char* name, Vector3 p, Vector3 euler = {}) {
        f.push_back({Piece(std::move(m), name), p, Quaternion::Euler(euler)});
    };
    // Pieces worth collecting: every one has a side longer than 0.6.
    add(Shapes::BevelBox({c.width * 0.9f, 0.16f, c.length * 0.28f}, 0.04f, dark), "hood",
        {0, c.height * 0.55f, c.length * 0.33f}, {-6, 3, 0});
    add(Shapes::BevelBox({c.width * 0.78f, 0.14f, c.length * 0.34f}, 0.04f, light), "roof",
        {0, c.height * 0.95f, -c.length * 0.05f}, {4, -5, 2});
    // The 0.66 height is fixed rather than scaled, which alone keeps a door above the 0.6 limit
    // for any car size.
    add(Shapes::Box({0.12f, 0.66f, c.length * 0.3f}, dark), "doorL",
        {-c.width * 0.5f, c.height * 0.45f, 0.1f}, {0, 0, 8});
    add(Shapes::Box({0.12f, 0.66f, c.length * 0.3f}, dark), "doorR",
        {c.width * 0.5f, c.height * 0.45f, -0.1f}, {0, 0, -8});
    add(Shapes::BevelBox({c.width * 0.86f, 0.16f, c.length * 0.2f}, 0.04f, light), "trunk",
        {0, c.height * 0.55f, -c.length * 0.38f}, {5, 0, -3});
    add(Shapes::BevelBox({c.width * 0.8f, 0.36f, c.length * 0.42f}, 0.06f, palette::loaderTrim.Shade(1.3f)),
        "chassis", {0, 0.3f, 0});
    // Only two wheels come off, from opposite corners: front at -X and back at +X. A radius of
    // 0.36 makes them 0.72 across, enough to count as worth collecting.
    add(Shapes::Cylinder(0.36f, 0.3f, 12, palette::tyre), "wheelA",
        {-c.width * 0.46f, 0.36f, c.length * 0.3f}, {0, 0, 90});
    add(Shapes::Cylinder(0.36f, 0.3f, 12, palette::tyre), "wheelB",
        {c.width * 0.46f, 0.36f, -c.length * 0.3f}, {0, 0, 90});
    // Bits too small to keep (no side above 0.6): they vanish as the car falls apart.
    add(Shapes::Box({0.42f, 0.22f, 0.3f}, dark), "bitA", {0.3f, c.height * 0.7f, 0.6f}, {20, 30, 0});
    add(Shapes::Box({0.28f, 0.28f, 0.28f}, palette::chrome), "bitB", {-0.4f, c.height * 0.6f, -0.7f},
        {0, 45, 15});
    add(Shapes::Cylinder(0.18f, 0.2f, 8, palette::chrome), "bitC", {0.5f, 0.4f, -1.0f});
    add(Shapes::Box({0.5f, 0.1f, 0.2f}, palette::glass), "bitD", {-0.2f, c.height * 0.85f, 0.9f},
        {0, -20, 10});
    return f;
}

} // namespace

const std::string& CarTag(CarKind kind) {
    switch (kind) {
    case CarKind::Com:
        return NameManager::ObjCarCom;
    case CarKind::Jeep:
        return NameManager::ObjCarJeep;
    case CarKind::JC:
        return NameManager::ObjCarJC;
    }
    // A value outside the listed kinds takes the sedan's tag, matching the fallbacks in CutOf and
    // CarColor.
    return NameManager::ObjCarCom;
}

// The builders paint the bodies with these same palette entries, and BuildFragments shades its
// panels from this colour, so the pieces match the car they came from.
Color CarColor(CarKind kind) {
    switch (kind) {
    case CarKind::Com:
        return palette::carCom;
    case CarKind::Jeep:
        return palette::carJeep;
    case CarKind::JC:
        return palette::carJC;
    }
    return palette::carCom;
}

MeshPtr CarMesh(CarKind kind) {
    // The first call builds all three cars. The array is indexed by the enum's value, so its order
    // must follow the enumerators, and a new kind needs its entry here and in CarFragments.
    static const MeshPtr meshes[] = {BuildSedan(), BuildJeep(), BuildVan()};
    return meshes[static_cast<int>(kind)];
}

const std::vector<Fragment>& CarFragments(CarKind kind) {
    // Built once and returned by reference for the rest of the run; the cars of one kind break
    // into the same shared meshes. The order must follow the enum, as in CarMesh.
    static const std::vector<Fragment> sets[] = {BuildFragments(CarKind::Com), BuildFragments(CarKind::Jeep),
                                                 BuildFragments(CarKind::JC)};
    return sets[static_cast<int>(kind)];
}

// Has no wheels: those come from LoaderWheelMesh at the places given by LoaderWheelSpots, so they
// can turn and change size apart from the body.
MeshPtr LoaderBodyMesh() {
    static const MeshPtr mesh = [] {
        const Color body = palette::loaderBody, trim = palette::loaderTrim;
        MeshBuilder b;
        b.Add(Shapes::BevelBox({2.1f, 0.6f, 4.2f}, 0.1f, trim), At({0, 0.78f, 0}));
        // The cargo bed at the back, with low walls.
        b.Add(Shapes::Box({2.4f, 0.25f, 2.4f}, body), At({0, 1.2f, -0.95f}));
        // The walls stand flush with the bed's edge: 1.14 plus half of 0.12 is 1.2, half the bed's
        // width. The back wall ends at z -2.15, where the bed ends.
        for (float sx : {-1.0f, 1.0f})
            b.Add(Shapes::Box({0.12f, 0.42f, 2.4f}, body.Shade(0.9f)), At({sx * 1.14f, 1.52f, -0.95f}));
        b.Add(Shapes::Box({2.4f, 0.42f, 0.12f}, body.Shade(0.9f)), At({0, 1.52f, -2.09f}));
        // Cab.
        b.Add(Shapes::BevelBox({1.8f, 1.3f, 1.5f}, 0.14f, body), At({0, 1.75f, 0.95f}));
        // Wider than the cab by 0.03 a side but shorter than it, so the glass shows on the two
        // sides while its front and back stay inside the cab.
        b.Add(Shapes::BevelBox({1.86f, 0.55f, 1.3f}, 0.1f, palette::glass), At({0, 2.1f, 1.0f}));
        b.Add(Shapes::Box({1.95f, 0.12f, 1.65f}, trim), At({0, 2.46f, 0.95f}));
        b.Add(Shapes::Box({0.34f, 0.16f, 0.34f}, palette::accent), At({0, 2.6f, 0.95f}));
        b.Add(Shapes::Cylinder(0.08f, 0.7f, 8, trim), At({0.72f, 2.55f, 0.3f}));
        // Lift arms and the bucket.
        for (float sx : {-1.0f, 1.0f})
            b.Add(Shapes::Box({0.2f, 0.22f, 1.7f}, body),
                  At({sx * 1.0f, 1.25f, 2.0f}, Quaternion::Euler(18, 0, 0)));
        b.Add(Shapes::Wedge({2.6f, 0.85f, 0.95f}, trim.Shade(1.5f)), At({0, 0.55f, 2.85f}));
        b.Add(Shapes::Box({2.6f, 0.08f, 0.2f}, palette::chrome), At({0, 0.16f, 3.25f}));
        return b.BuildShared("loader");
    }();
    return mesh;
}

// The origin is the middle of the axle, which runs along X, so turning the mesh about X rolls it
// in place.
MeshPtr LoaderWheelMesh(float radius, float width) {
    MeshBuilder b;
    b.Add(Shapes::Cylinder(radius, width, 14, palette::tyre), At({}, kWheelTurn));
    b.Add(Shapes::Cylinder(radius * 0.55f, width + 0.04f, 8, palette::loaderBody), At({}, kWheelTurn));
    // Tread blocks, so a spinning wheel reads as spinning.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0f;
        const Quaternion spin = Quaternion::Euler(a, 0, 0);
        // Each block is centred on the tyre's surface, so half its 0.08 thickness stands out and
        // the wheel reaches radius + 0.04. At i = 2 the angle is 90 and the block moves from the
        // top to z = radius, turned to match.
        b.Add(Shapes::Box({width + 0.02f, 0.08f, 0.18f}, palette::tyre.Shade(0.7f)),
              At(spin * Vector3{0, radius, 0}, spin));
    }
    return b.BuildShared("wheel");
}

// Heights are 0 here because the radius varies with the wheel set; a wheel centred on its axle
// must be raised by its radius to stand on y = 0.
const std::vector<WheelSpot>& LoaderWheelSpots() {
    static const std::vector<WheelSpot> spots = {
        {{-1.2f, 0, 1.25f}}, {{1.2f, 0, 1.25f}}, {{-1.2f, 0, -1.3f}}, {{1.2f, 0, -1.3f}}};
    return spots;
}

// Grows by 0.05 a set: set 0 gives 0.5 and set 4 gives 0.7. There is no upper limit here.
float LoaderWheelRadius(int wheelSet) {
    return 0.5f + 0.05f * static_cast<float>(wheelSet);
}

MeshPtr CoinMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.Add(Shapes::Cylinder(0.014f, 0.012f, 16, palette::coin));
        // The darker inner disc is a hair thicker than the coin, so it shows on both faces.
        b.Add(Shapes::Cylinder(0.009f, 0.0125f, 12, palette::coin.Shade(0.85f)));
        return b.BuildShared("coin");
    }();
    return mesh;
}

MeshPtr PartMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.Add(Shapes::Cylinder(0.6f, 0.3f, 16, palette::part));
        for (int i = 0; i < 8; ++i) {
            const Quaternion r = Quaternion::Euler(0, static_cast<float>(i) * 45.0f, 0);
            // Eight gear teeth, 45 degrees apart. Each spans 0.53 to 0.83 from the centre, so it
            // is rooted 0.07 inside the 0.6 disc and no gap opens at its flat inner side.
            b.Add(Shapes::Box({0.3f, 0.3f, 0.3f}, palette::part), At(r * Vector3{0, 0, 0.68f}, r));
        }
        b.Add(Shapes::Cylinder(0.22f, 0.32f, 10, palette::part.Shade(0.6f)));
        return b.BuildShared("part");
    }();
    return mesh;
}

MeshPtr IronMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        // An ingot: a 1.0 by 0.5 base narrowing to 0.8 by 0.32 at the top, centred on the origin
        // rather than resting on it.
        b.Add(Shapes::TaperedBox({1.0f, 0.45f, 0.5f}, {0.8f, 0.32f}, 0.0f, palette::iron));
        return b.BuildShared("iron");
    }();
    return mesh;
}

MeshPtr RecyclerMesh() {
    static const MeshPtr mesh = [] {
        const Color teal = palette::recycler;
        MeshBuilder b;
        b.Add(Shapes::BevelBox({6, 3, 6}, 0.2f, teal), At({0, 1.5f, 0}));
        b.Add(Shapes::Box({6.06f, 0.35f, 6.06f}, palette::accent), At({0, 2.4f, 0}));
        // A hopper that widens upward, from 4.2 at the body's top (y 3) to 6.2 at y 5.
        b.Add(Shapes::TaperedBox({4.2f, 2.0f, 4.2f}, {6.2f, 6.2f}, 0, teal.Shade(1.2f)), At({0, 4.0f, 0}));
        // The dark plate tops out at 5.01, just above the hopper's rim, so the closed top reads as
        // an opening.
        b.Add(Shapes::Box({5.6f, 0.1f, 5.6f}, palette::loaderTrim), At({0, 4.96f, 0}));
        b.Add(Shapes::Cylinder(0.45f, 2.4f, 10, teal.Shade(0.8f)), At({2.2f, 5.5f, -2.2f}));
        return b.BuildShared("recycler");
    }();
    return mesh;
}

MeshPtr IronFactoryMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.Add(Shapes::BevelBox({5, 3.2f, 4}, 0.15f, palette::iron.Shade(0.8f)), At({0, 1.6f, 0}));
        // Two wedges, each 2 deep, cover the 4 deep body as a ridged roof, starting exactly at its
        // top, 3.2.
        for (float z : {-1.0f, 1.0f}) b.Add(Shapes::Wedge({5, 1.1f, 2}, palette::accent), At({0, 3.75f, z}));
        b.Add(Shapes::Cylinder(0.35f, 3.0f, 10, palette::loaderTrim), At({1.8f, 4.5f, 1.2f}));
        b.Add(Shapes::Box({2.2f, 2.0f, 0.1f}, palette::loaderTrim), At({0, 1.0f, 2.01f}));
        return b.BuildShared("ironFactory");
    }();
    return mesh;
}

MeshPtr PartFactoryMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.Add(Shapes::BevelBox({5, 3, 4}, 0.15f, palette::part.Shade(0.75f)), At({0, 1.5f, 0}));
        b.Add(Shapes::Box({5.2f, 0.3f, 4.2f}, palette::recycler), At({0, 3.15f, 0}));
        // The round sign faces front and back. Its lowest point, 3.9 - 0.9 = 3.0, is sunk into the
        // roof slab, which spans 3.0 to 3.3, so it appears to stand on it.
        b.Add(Shapes::Cylinder(0.9f, 0.25f, 16, palette::part),
              At({0, 3.9f, 0}, Quaternion::Euler(90, 0, 0)));
        b.Add(Shapes::Box({2.2f, 2.0f, 0.1f}, palette::loaderTrim), At({0, 1.0f, 2.01f}));
        return b.BuildShared("partFactory");
    }();
    return mesh;
}

MeshPtr SellPointMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.Add(Shapes::BevelBox({3, 1.2f, 2}, 0.1f, palette::fence), At({0, 0.6f, 0}));
        for (float sx : {-1.0f, 1.0f})
            b.Add(Shapes::Box({0.15f, 2.2f, 0.15f}, palette::loaderTrim), At({sx * 1.4f, 1.9f, -0.9f}));
        b.Add(Shapes::Wedge({3.4f, 0.5f, 2.4f}, palette::coin), At({0, 3.1f, -0.1f}));
        // A coin-coloured disc turned to face +Z, hung just above the counter, whose top is at
        // 1.2.
        b.Add(Shapes::Cylinder(0.6f, 0.15f, 16, palette::coin),
              At({0, 1.9f, 1.02f}, Quaternion::Euler(90, 0, 0)));
        return b.BuildShared("sellPoint");
    }();
    return mesh;
}

// `size.y` is the depth along Z, not a height. The pad is a thin slab resting on y = 0.
MeshPtr PadMesh(Vector2 size, Color color) {
    MeshBuilder b;
    b.Add(Shapes::Box({size.x, 0.06f, size.y}, color), At({0, 0.03f, 0}));
    // A bright border so zones read as zones.
    const float t = 0.25f;
    // The strips rise to 0.07 against the pad's 0.06, so they win over its surface without
    // flicker. Pulling them in by half their thickness keeps the border within the given size: for
    // a depth of 6 the centre is at 2.875 and the outer edge at 3.
    b.Add(Shapes::Box({size.x, 0.07f, t}, palette::fence), At({0, 0.035f, size.y * 0.5f - t * 0.5f}));
    b.Add(Shapes::Box({size.x, 0.07f, t}, palette::fence), At({0, 0.035f, -size.y * 0.5f + t * 0.5f}));
    b.Add(Shapes::Box({t, 0.07f, size.y}, palette::fence), At({size.x * 0.5f - t * 0.5f, 0.035f, 0}));
    b.Add(Shapes::Box({t, 0.07f, size.y}, palette::fence), At({-size.x * 0.5f + t * 0.5f, 0.035f, 0}));
    return b.BuildShared("pad");
}

MeshPtr GroundMesh(Vector2 size) {
    MeshBuilder b;
    b.Add(Shapes::Plane(size, palette::sand));
    return b.BuildShared("ground");
}

MeshPtr WaterMesh(Vector2 size) {
    MeshBuilder b;
    b.Add(Shapes::Plane(size, palette::water));
    return b.BuildShared("water");
}

MeshPtr FenceMesh(float length) {
    // Yards repeat their fences' lengths, and a long fence is a great many posts: each length is
    // made once while some fence of it stands, every post from the one box.
    static std::map<float, std::weak_ptr<Mesh>> made;
    // Lengths must match exactly to share a mesh. An entry may outlive its mesh, so lock()
    // decides: it gives null once the last fence of that length is gone, and the mesh is then
    // built again. The map has no lock of its own, so calls must not overlap across threads.
    if (const auto it = made.find(length); it != made.end())
        if (MeshPtr mesh = it->second.lock()) return mesh;
    // Runs only when a mesh has to be built, and drops lengths no longer in use, so the map does
    // not grow from yard to yard.
    std::erase_if(made, [](const auto& entry) { return entry.second.expired(); });
    static const Mesh post = Shapes::Box({0.18f, 1.2f, 0.18f}, palette::fence);
    MeshBuilder b;
    // Gaps are at most 2: a length of 7 gives ceil(3.5) + 1 = 5 posts, 1.75 apart. The minimum of
    // two puts a post at each end and keeps posts - 1, the divisor below, from being zero.
    const int posts = std::max(2, static_cast<int>(std::ceil(length / 2.0f)) + 1);
    for (int i = 0; i < posts; ++i) {
        const float z = -length * 0.5f + length * static_cast<float>(i) / static_cast<float>(posts - 1);
        b.Add(post, At({0, 0.6f, z}));
    }
    for (float y : {0.45f, 0.95f})
        b.Add(Shapes::Box({0.08f, 0.14f, length}, palette::fence.Shade(0.92f)), At({0, y, 0}));
    MeshPtr mesh = b.BuildShared("fence");
    // Only a weak reference is kept, so the caller's pointer is what holds the mesh alive.
    made[length] = mesh;
    return mesh;
}

MeshPtr BridgeMesh(float length, float width) {
    MeshBuilder b;
    // The deck hangs below the origin, from -0.3 to 0, so a bridge placed at ground height has its
    // surface level with the ground.
    b.Add(Shapes::Box({width, 0.3f, length}, palette::asphalt.Shade(1.2f)), At({0, -0.15f, 0}));
    for (float sx : {-1.0f, 1.0f}) {
        // The kerbs lie inside the given width: for a width of 6 they are centred at 2.9 and end
        // at 3. Together they take 0.4 from the clear deck.
        b.Add(Shapes::Box({0.2f, 0.5f, length}, palette::accent), At({sx * (width * 0.5f - 0.1f), 0.25f, 0}));
    }
    return b.BuildShared("bridge");
}

MeshPtr FlagMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.Add(Shapes::Cylinder(0.08f, 4.0f, 8, palette::fence), At({0, 2.0f, 0}));
        // Centred half its width to the side, so the cloth starts at the pole's axis and flies
        // toward +X only.
        b.Add(Shapes::Box({1.4f, 0.9f, 0.05f}, palette::progress), At({0.7f, 3.5f, 0}));
        return b.BuildShared("flag");
    }();
    return mesh;
}

} // namespace content
