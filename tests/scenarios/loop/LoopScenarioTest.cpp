// The loader's whole loop in a small yard: drive over each kind of car until it breaks, let the
// large fragments fly into their slots, drive on with them aboard. Driven only through the stick.
#include "economy/MeshChange.h"
#include "foundation/LPoolManager.h"
#include "vehicle/Attractable.h"
#include "vehicle/LoadCarManager.h"
#include "vehicle/PlayerController.h"

#include "platform/graphics/MeltDeformer.h"
#include "platform/graphics/MeshBuilder.h"
#include "tests/vehicle/VehicleScene.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

using engine::Vector3;

namespace {

constexpr const char* kKinds[] = {"carCom", "carJeep", "carJC"};
constexpr int kLargePerCar = 3;

std::shared_ptr<engine::Mesh> CentredBox(Vector3 size) {
    return std::make_shared<engine::Mesh>(engine::Shapes::Box(size));
}

engine::Node* Fragment(engine::Node& root, Vector3 at, Vector3 size) {
    engine::Node* piece = root.scene().CreateNode("fragment", &root);
    piece->setLocalPosition(at);
    piece->AddComponent<engine::MeshFilter>(CentredBox(size));
    piece->AddComponent<engine::MeshRenderer>(engine::Material::Create());
    piece->AddComponent<engine::Rigidbody>();
    piece->AddComponent<engine::BoxCollider>(engine::BoxCollider::Def{.size = size});
    return piece;
}

// A broken car: three fragments worth carrying and two too small to keep.
engine::Template BrokenCar(const std::string& kind) {
    return engine::Template(kind + "Shatter", [](engine::Node& root) {
        Fragment(root, {-0.7f, 0.6f, -0.8f}, {1, 0.8f, 1});
        Fragment(root, {0.7f, 0.6f, 0.8f}, {1, 0.8f, 1});
        Fragment(root, {0, 1.6f, 0}, {1.2f, 0.5f, 0.9f});
        Fragment(root, {0.9f, 0.3f, -1}, {0.4f, 0.3f, 0.5f});
        Fragment(root, {-0.9f, 0.3f, 1}, {0.5f, 0.5f, 0.5f});
    });
}

class LoopScenario : public VehicleScene {
protected:
    void SetUp() override {
        VehicleScene::SetUp();
        Build([&] {
            engine::Node* pools = Node("Pools", scene().Find("Managers"));
            auto* poolManager = pools->AddComponent<LPoolManager>();
            for (const char* kind : kKinds) poolManager->pools.emplace_back(BrokenCar(kind), 1);
            Box("Ground", "Ground", {0, -0.5f, 0}, {60, 1, 120}, false);
            BuildLoader();
            for (int i = 0; i < 3; ++i)
                cars.push_back(Car(kKinds[i], {0, 0, 8.0f + 12.0f * static_cast<float>(i)}));
        });
    }

    void BuildLoader() {
        // The trigger reaches over a whole wreck, so every fragment is touched as it appears.
        loader = Box("Player", "Player", {0, 1, 0}, {3, 3, 5}, true);
        loader->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
        stick = Node("Stick")->AddComponent<engine::Joystick>();
        loader->AddComponent<PlayerController>()->joystick = stick;
        // Four markers whose slots sit on the loader's back, clear above its trigger volume: a piece
        // still flying in would otherwise touch the loader anew and take a second slot.
        engine::Node* debris = Node("Debris", loader);
        for (Vector3 m : {Vector3(-0.3f, 1.0f, -0.5f), Vector3(0.3f, 1.0f, -0.5f), Vector3(-0.3f, 1.0f, 0.5f),
                          Vector3(0.3f, 1.0f, 0.5f)})
            Node("marker", debris)->setLocalPosition(m);
        loader->AddComponent<LoadCarManager>()->loadDebrisTrans = debris;
    }

    MeshChange* Car(const char* kind, Vector3 at) {
        engine::Node* car = Box(kind, kind, at + Vector3(0, 0.75f, 0), {2, 1.5f, 3}, true);
        car->AddComponent<engine::MeshFilter>(CentredBox({2, 1.5f, 3}));
        car->AddComponent<engine::MeshRenderer>(engine::Material::Create());
        car->AddComponent<engine::MeltDeformer>();
        auto* crush = car->AddComponent<MeshChange>();
        crush->coinCount = 3;
        crush->partCount = 1;
        return crush;
    }

    // Frames of 1/60 s until `done` or the time runs out; returns whether it came true.
    template <class F> bool RunUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    std::vector<Attractable*> Aboard() const {
        std::vector<Attractable*> out;
        for (engine::Node* child : loader->children())
            if (auto* piece = child->GetComponent<Attractable>()) out.push_back(piece);
        return out;
    }

    engine::Node* loader = nullptr;
    engine::Joystick* stick = nullptr;
    std::vector<MeshChange*> cars;
};

} // namespace

TEST_F(LoopScenario, CrushedCarsEndUpAsCargoThatRidesAlong) {
    for (std::size_t i = 0; i < cars.size(); ++i) {
        engine::Node& car = cars[i]->node();
        stick->SetScriptedAxes(0, 1);
        ASSERT_TRUE(RunUntil([&] { return !car.activeSelf(); }, 10)) << car.name() << " never broke";
        // Stop on the wreck while its fragments fly aboard and settle into their slots.
        stick->SetScriptedAxes(0, 0);
        Seconds(2.5);
        EXPECT_EQ(Aboard().size(), (i + 1) * kLargePerCar) << "after " << car.name();
    }

    // Only the large fragments came aboard; the small ones are gone and nothing is left lying.
    const std::vector<Attractable*> aboard = Aboard();
    ASSERT_EQ(aboard.size(), cars.size() * kLargePerCar);
    EXPECT_EQ(LoadCarManager::carCount, static_cast<int>(aboard.size()));
    EXPECT_EQ(scene().FindObjectsOfType<Attractable>().size(), aboard.size());
    // Emptied, the wrecks are gone too.
    for (const char* kind : kKinds) EXPECT_EQ(scene().Find(std::string(kind) + "Shatter"), nullptr) << kind;

    // Each sits in its own slot of the stack, square to the loader, with its car's payout.
    std::set<std::tuple<float, float, float>> slots;
    for (const Attractable* piece : aboard) {
        const engine::Node& n = piece->node();
        const Vector3 p = n.localPosition();
        slots.insert({p.x, p.y, p.z});
        bool onASlot = false;
        for (Vector3 base : LoadCarManager::list)
            for (int layer = 0; layer < 3; ++layer)
                onASlot = onASlot || p == base + Vector3(0, static_cast<float>(layer), 0);
        EXPECT_TRUE(onASlot) << p;
        EXPECT_EQ(n.localRotation(), engine::Quaternion::identity());
        // Shaped on its way to one block of the stack, whatever its own shape.
        const Vector3 block = engine::Vector3::Scale(piece->size, n.localScale());
        const Vector3 room = LoadCarManager::slotSize * Attractable::kSlotFill;
        EXPECT_NEAR(block.x, room.x, 1e-3f);
        EXPECT_NEAR(block.y, room.y, 1e-3f);
        EXPECT_NEAR(block.z, room.z, 1e-3f);
        EXPECT_EQ(n.tag(), "Car");
        EXPECT_EQ(piece->coinCount, 3);
    }
    EXPECT_EQ(slots.size(), aboard.size()) << "no two pieces share a slot";

    // Drive on, turning: the cargo keeps its places on the loader and none falls off.
    std::vector<Vector3> before;
    for (const Attractable* piece : aboard) before.push_back(piece->node().localPosition());
    const Vector3 start = loader->position();
    stick->SetScriptedAxes(1, 0);
    Seconds(3);
    EXPECT_GT(Vector3::Distance(loader->position(), start), 10.0f);
    for (std::size_t i = 0; i < aboard.size(); ++i) {
        const engine::Node& n = aboard[i]->node();
        EXPECT_EQ(n.parent(), loader);
        EXPECT_EQ(n.localPosition(), before[i]);
        EXPECT_GT(n.position().y, loader->position().y) << "still on the loader's back";
    }
}
