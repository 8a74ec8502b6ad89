/*
 * Builds a small yard for display from shapes made in code: ground, cars, crates, a recycler, a
 * loader and a camera that follows it. The mesh functions merge coloured shapes into one mesh, and
 * Solid puts such a mesh on a node with a white material, so the colours come from the mesh.
 * BuildDemoBoxes runs the builders in turn; the only link between them is the loader node, which
 * the camera needs. Once built, the one thing this code moves is the turning gold disc.
 */
#include "devtools/DemoBoxes.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/graphics/Graphics.h"

#include <memory>

using namespace engine;

namespace {

// The palette of the yard.
constexpr Color kSand = Color::Hex(0xE8D8B0);
constexpr Color kAsphalt = Color::Hex(0x6B6F76);
constexpr Color kLoader = Color::Hex(0xF2B705);
constexpr Color kTrim = Color::Hex(0x2E3440);
constexpr Color kTeal = Color::Hex(0x2F6F73);
constexpr Color kOrange = Color::Hex(0xF28C28);
constexpr Color kFence = Color::Hex(0xF4F4F4);
constexpr Color kGlass = Color::Hex(0xBFD9E6);

// Turns its node about the vertical, so a still frame and a moving one can be told apart.
class DemoSpin : public Component {
    ENGINE_COMPONENT(DemoSpin)
public:
    float degreesPerSecond = 40.0f;
    // Scaled by the frame time, so the speed does not depend on the frame rate: at 40 degrees per
    // second a full turn takes 9 seconds.
    void Update() override { node().Rotate({0, degreesPerSecond * Time::deltaTime(), 0}, true); }
};

// Position and yaw are relative to `parent`, or to the world when there is none. The mesh is
// shared, so many nodes can show the same one.
Node* Solid(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh, Vector3 at, float yaw = 0.0f,
            Node* parent = nullptr) {
    Node* n = scene.CreateNode(name, parent);
    n->setLocalPosition(at);
    n->setLocalEulerAngles({0, yaw, 0});
    n->AddComponent<MeshFilter>(std::move(mesh));
    n->AddComponent<MeshRenderer>(Material::Create(ShaderKind::Lit, Color::white()));
    return n;
}

void AddWheels(MeshBuilder& b, float x, float y, float front, float back, float radius, float width) {
    const Mesh wheel = Shapes::Cylinder(radius, width, 10, kTrim);
    // The quarter turn about Z lays the upright cylinder on its side, with its axle across the
    // vehicle. Both callers pass a height equal to the radius, so the wheels just touch y = 0.
    for (float z : {front, back})
        for (float side : {-x, x})
            b.Add(wheel, {.position = {side, y, z}, .rotation = Quaternion::Euler(0, 0, 90)});
}

std::shared_ptr<Mesh> CarMesh(Color paint) {
    MeshBuilder b;
    b.Add(Shapes::BevelBox({1.8f, 0.7f, 3.8f}, 0.12f, paint), {.position = {0, 0.65f, 0}});
    b.Add(Shapes::TaperedBox({1.6f, 0.6f, 1.9f}, {1.3f, 1.3f}, -0.1f, paint.Shade(0.92f)),
          {.position = {0, 1.3f, -0.3f}});
    // The glass is 0.02 wider than the cabin at its foot, but lower and shorter. It shows as a
    // band of windows along the sides and stays hidden inside at the front and back.
    b.Add(Shapes::TaperedBox({1.62f, 0.42f, 1.7f}, {1.32f, 1.1f}, -0.1f, kGlass),
          {.position = {0, 1.34f, -0.3f}});
    AddWheels(b, 0.86f, 0.38f, 1.2f, -1.2f, 0.38f, 0.3f);
    return b.BuildShared("car");
}

std::shared_ptr<Mesh> LoaderMesh() {
    MeshBuilder b;
    b.Add(Shapes::BevelBox({2.4f, 1.0f, 4.2f}, 0.15f, kLoader), {.position = {0, 1.0f, 0}});
    b.Add(Shapes::BevelBox({1.5f, 1.3f, 1.5f}, 0.12f, kLoader), {.position = {0, 2.1f, -0.9f}});
    // The cabin's front face is at z = -0.9 + 0.75 = -0.15. The pane reaches from -0.18 to -0.08,
    // so 0.07 of it stands out in front.
    b.Add(Shapes::Box({1.3f, 0.6f, 0.1f}, kGlass), {.position = {0, 2.3f, -0.13f}});
    b.Add(Shapes::Wedge({2.6f, 0.6f, 0.8f}, kTrim),
          {.position = {0, 0.6f, 2.5f}, .rotation = Quaternion::Euler(0, 180, 0)});
    b.Add(Shapes::Box({2.5f, 0.15f, 2.0f}, kTrim), {.position = {0, 1.55f, 1.0f}});
    AddWheels(b, 1.25f, 0.55f, 1.4f, -1.4f, 0.55f, 0.45f);
    return b.BuildShared("loader");
}

std::shared_ptr<Mesh> RecyclerMesh() {
    MeshBuilder b;
    b.Add(Shapes::BevelBox({5, 3.2f, 5}, 0.2f, kTeal), {.position = {0, 1.6f, 0}});
    b.Add(Shapes::TaperedBox({4.2f, 1.2f, 4.2f}, {2.6f, 2.6f}, 0, kTeal.Shade(1.15f)),
          {.position = {0, 3.8f, 0}});
    b.Add(Shapes::Cylinder(0.5f, 2.2f, 10, kOrange), {.position = {1.4f, 5.2f, 1.2f}});
    // The band is 0.1 wider than the body, so it shows 0.05 on each side; at equal size the faces
    // would coincide and flicker.
    b.Add(Shapes::Box({5.1f, 0.3f, 5.1f}, kOrange), {.position = {0, 2.6f, 0}});
    return b.BuildShared("recycler");
}

void BuildGround(Scene& scene) {
    Solid(scene, "Ground", std::make_shared<Mesh>(Shapes::Plane({120, 160}, kSand)), {0, 0, 20});
    // The flat pieces rest on y = 0 with different heights. Pad and road overlap from z = 5 to
    // 5.5, where their tops at 0.06 and 0.05 keep them from flickering; the inset likewise rises
    // 0.02 above its zone.
    Solid(scene, "Pad", std::make_shared<Mesh>(Shapes::Box({8, 0.06f, 9}, kAsphalt)), {0, 0.03f, 1});
    Solid(scene, "Road", std::make_shared<Mesh>(Shapes::Box({6, 0.05f, 40}, kAsphalt)), {0, 0.025f, 25});
    // The upgrade zone behind the start: an orange pad with a sand-coloured inset.
    Solid(scene, "UpgradeZone", std::make_shared<Mesh>(Shapes::Box({5, 0.08f, 3.2f}, kOrange)),
          {0, 0.04f, -5.5f});
    Solid(scene, "UpgradeInset",
          std::make_shared<Mesh>(Shapes::Box({4.2f, 0.1f, 2.4f}, kOrange.Shade(1.25f))), {0, 0.05f, -5.5f});
    const auto post = std::make_shared<Mesh>(Shapes::Box({0.25f, 1.2f, 0.25f}, kFence));
    const auto rail = std::make_shared<Mesh>(Shapes::Box({0.12f, 0.18f, 4}, kFence));
    for (int i = 0; i < 10; ++i)
        for (float x : {-17.0f, 17.0f}) {
            // A rail is 4 long and centred 2 beyond its post, so it starts at that post: post 0
            // stands at z = -6, its rail runs from -6 to -2, and post 1 stands at -2.
            Solid(scene, "FencePost", post, {x, 0.6f, -6.0f + 4.0f * static_cast<float>(i)});
            Solid(scene, "FenceRail", rail, {x, 0.95f, -4.0f + 4.0f * static_cast<float>(i)});
        }
}

void BuildCars(Scene& scene) {
    // Three meshes serve all eight cars and the crushed one; only position and yaw differ.
    const auto red = CarMesh(Color::Hex(0xD64545));
    const auto green = CarMesh(Color::Hex(0x3F9D5A));
    const auto blue = CarMesh(Color::Hex(0x3C7DD9));
    const struct {
        std::shared_ptr<Mesh> mesh;
        Vector3 at;
        float yaw;
    } cars[] = {{red, {-6, 0, 14}, 20},  {green, {4.5f, 0, 12}, -35}, {blue, {-1, 0, 17}, 80},
                {red, {7, 0, 19}, 10},   {blue, {-8, 0, 20}, -60},    {green, {2, 0, 24}, 140},
                {red, {-4, 0, 28}, -15}, {blue, {9, 0, 27}, 35}};
    for (const auto& c : cars) Solid(scene, "car", c.mesh, c.at, c.yaw);
    // One flattened car, as the loader leaves them.
    Node* crushed = Solid(scene, "crushed", red, {-4.8f, 0, 9.5f}, 65);
    // Solid has already given the node its mesh, so there is one for the deformer to take up.
    auto* melt = crushed->AddComponent<MeltDeformer>();
    melt->TakeUpMesh(true);
    melt->setAmount(100);
}

void BuildCrates(Scene& scene) {
    const auto crate = std::make_shared<Mesh>(Shapes::BevelBox({1, 1, 1}, 0.08f, kOrange));
    const auto steel =
        std::make_shared<Mesh>(Shapes::TaperedBox({1, 0.45f, 0.5f}, {0.8f, 0.3f}, 0, Color::Hex(0xA7B1BC)));
    const Vector3 crates[] = {{4.7f, 0.5f, 2}, {5.9f, 0.5f, 2.3f}, {5.3f, 1.5f, 2.1f}, {5.6f, 0.5f, 3.5f}};
    // The yaw is derived from x, so the crates look carelessly stacked yet the same on every run:
    // x = 4.7 gives about 80 degrees.
    for (Vector3 at : crates) Solid(scene, "crate", crate, at, at.x * 17.0f);
    for (int i = 0; i < 6; ++i)
        Solid(scene, "iron", steel,
              {-5.2f + 0.6f * static_cast<float>(i % 3), 0.225f + 0.45f * static_cast<float>(i / 3), -1.0f});
    Solid(scene, "Recycler", RecyclerMesh(), {-7.5f, 0, 7}, 0);
    Node* spinner =
        Solid(scene, "gold", std::make_shared<Mesh>(Shapes::Cylinder(0.7f, 0.25f, 16, Color::Hex(0xFFC93C))),
              {5, 1.6f, 7}, 0);
    spinner->setEulerAngles({90, 0, 0});
    // The upright pivot does the turning, so the disc stays tipped on its edge while it spins
    // about the vertical. Both must share one position, or the disc would circle round the pivot
    // instead.
    Node* pivot = scene.CreateNode("spin");
    pivot->setPosition({5, 1.6f, 7});
    spinner->SetParent(pivot, true);
    pivot->AddComponent<DemoSpin>();
}

Node* BuildLoader(Scene& scene) {
    Node* loader = Solid(scene, "Player", LoaderMesh(), {0, 0, 1}, 0);
    loader->setTag("Player");
    return loader;
}

void BuildCamera(Scene& scene, Node* loader) {
    Node* cam = scene.CreateNode("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>()->setBackgroundColor(Color::Hex(0xBFD9E6));
    Node* rig = scene.CreateNode("CM vcam");
    // From 14 up and 10 back the loader lies about 54 degrees below the horizon. A pitch of 50
    // therefore looks slightly past it and leaves more of the yard ahead in view.
    rig->setEulerAngles({50, 0, 0});
    auto* vcam = rig->AddComponent<VirtualCamera>();
    vcam->setFollow(loader);
    vcam->setFollowOffset({0, 14, -10});
    vcam->setFieldOfView(60);
}

} // namespace

void BuildDemoBoxes(Scene& scene) {
    // This lives until the function returns, so all the building below happens within its scope.
    Scene::BuildScope build(scene);
    BuildGround(scene);
    BuildCars(scene);
    BuildCrates(scene);
    BuildCamera(scene, BuildLoader(scene));
}
