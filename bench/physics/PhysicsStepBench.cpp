// One physics step of a busy yard: 300 boxes dropped onto the ground (falling, piling, then
// asleep), 100 static trigger zones, and one kinematic body driven through them.
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Counts its reactions so the delivery path is exercised like a game component's.
class Counter : public Component {
    ENGINE_COMPONENT(Counter)
public:
    void OnTriggerEnter(Collider&) override { ++count; }
    void OnTriggerStay(Collider&) override { ++count; }
    void OnTriggerExit(Collider&) override { ++count; }
    long count = 0;
};

struct Yard {
    Scene scene;
    Node* driver = nullptr;
    float t = 0.0f;

    Yard() {
        Node* ground = scene.CreateNode("ground");
        ground->setPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>(BoxCollider::Def{.size = {200, 1, 200}});
        for (int i = 0; i < 300; ++i) {
            Node* box = scene.CreateNode("box");
            box->setPosition(
                {static_cast<float>(i % 20) * 1.5f - 15.0f, 1.0f + static_cast<float>(i / 100) * 1.5f, static_cast<float>((i / 20) % 5) * 1.5f - 3.0f});
            box->setEulerAngles({0, static_cast<float>(i) * 11.0f, 0});
            box->AddComponent<Rigidbody>();
            box->AddComponent<BoxCollider>();
        }
        for (int i = 0; i < 100; ++i) {
            Node* zone = scene.CreateNode("zone");
            zone->setPosition({static_cast<float>(i % 10) * 4.0f - 20.0f, 0.5f, static_cast<float>(i / 10) * 4.0f + 10.0f});
            zone->AddComponent<BoxCollider>(BoxCollider::Def{.size = {3, 1, 3}, .isTrigger = true});
            zone->AddComponent<Counter>();
        }
        driver = scene.CreateNode("driver");
        driver->AddComponent<Rigidbody>(Rigidbody::Def{.isKinematic = true});
        driver->AddComponent<BoxCollider>(BoxCollider::Def{.size = {2, 1, 3}});
        driver->AddComponent<BoxCollider>(BoxCollider::Def{.size = {3, 2, 4}, .isTrigger = true});
    }

    void Frame() {
        // A lawnmower path over the zones, one lap every 40 seconds.
        t += 0.02f;
        const float lap = t - 40.0f * static_cast<int>(t / 40.0f);
        const int row = static_cast<int>(lap / 4.0f);
        const float along = (lap - static_cast<float>(row) * 4.0f) / 4.0f * 44.0f - 22.0f;
        driver->setPosition({row % 2 ? -along : along, 0.5f, static_cast<float>(row) * 4.0f + 10.0f});
        scene.RunFrame(0.02f);
    }
};

void BM_PhysicsStepSettled(benchmark::State& state) {
    Yard yard;
    for (int i = 0; i < 400; ++i) yard.Frame(); // eight seconds: the pile is asleep
    for (auto _ : state) yard.Frame();
}

void BM_PhysicsStepFromDropToRest(benchmark::State& state) {
    for (auto _ : state) {
        Yard yard;
        for (int i = 0; i < 250; ++i) yard.Frame();
    }
    state.SetItemsProcessed(state.iterations() * 250);
}

} // namespace

BENCHMARK(BM_PhysicsStepSettled);
BENCHMARK(BM_PhysicsStepFromDropToRest)->Unit(benchmark::kMillisecond)->Iterations(3);
