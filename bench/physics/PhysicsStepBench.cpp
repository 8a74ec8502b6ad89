// The CPU time of one physics step of a busy yard (300 boxes dropped onto the ground, falling,
// piling, then asleep; 100 static trigger zones; one kinematic body driven through them), through
// the engine's physics world and, side by side in one benchmark once the pile sleeps, the same yard
// built in bare Bullet with the same settings (engine/bare is the wrapper's price).
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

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
    std::vector<Rigidbody*> boxes;
    float t = 0.0f;

    Yard() {
        Node* ground = scene.CreateNode("ground");
        ground->setPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>(BoxCollider::Def{.size = {200, 1, 200}});
        for (int i = 0; i < 300; ++i) {
            Node* box = scene.CreateNode("box");
            box->setPosition({static_cast<float>(i % 20) * 1.5f - 15.0f,
                              1.0f + static_cast<float>(i / 100) * 1.5f,
                              static_cast<float>((i / 20) % 5) * 1.5f - 3.0f});
            box->setEulerAngles({0, static_cast<float>(i) * 11.0f, 0});
            boxes.push_back(box->AddComponent<Rigidbody>());
            box->AddComponent<BoxCollider>();
        }
        for (int i = 0; i < 100; ++i) {
            Node* zone = scene.CreateNode("zone");
            zone->setPosition(
                {static_cast<float>(i % 10) * 4.0f - 20.0f, 0.5f, static_cast<float>(i / 10) * 4.0f + 10.0f});
            zone->AddComponent<BoxCollider>(BoxCollider::Def{.size = {3, 1, 3}, .isTrigger = true});
            zone->AddComponent<Counter>();
        }
        driver = scene.CreateNode("driver");
        driver->AddComponent<Rigidbody>(Rigidbody::Def{.isKinematic = true});
        driver->AddComponent<BoxCollider>(BoxCollider::Def{.size = {2, 1, 3}});
        driver->AddComponent<BoxCollider>(BoxCollider::Def{.size = {3, 2, 4}, .isTrigger = true});
    }

    void Frame();
    int Awake() const {
        int n = 0;
        for (const Rigidbody* b : boxes) n += b->IsSleeping() ? 0 : 1;
        return n;
    }
};

// The driver's lawnmower path over the zones, one lap every 40 seconds.
btVector3 DriverAt(float t) {
    const float lap = t - 40.0f * static_cast<int>(t / 40.0f);
    const int row = static_cast<int>(lap / 4.0f);
    const float along = (lap - static_cast<float>(row) * 4.0f) / 4.0f * 44.0f - 22.0f;
    return {row % 2 ? -along : along, 0.5f, static_cast<float>(row) * 4.0f + 10.0f};
}

// The same yard in Bullet alone, set up as the engine sets its world up: per-body gravity, AABBs
// of sleepers left alone, deferred pair finding, static objects asleep, triggers as static objects
// without response and the driver's trigger as an object of its own moved with it. Every object
// joins in the engine's one filter group: with Bullet's default groups for static objects, the
// driver (added with no mass) and its trigger would pair with neither the ground nor the zones, and
// the bare yard would skip the very contacts the engine's yard works through. It reports nothing.
struct BareYard {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btRigidBody* driver = nullptr;
    btCollisionObject* driverTrigger = nullptr;
    std::vector<btRigidBody*> boxes;
    float t = 0.0f;

    btBoxShape* Box(btVector3 size) {
        auto box = std::make_unique<btBoxShape>(size * 0.5f);
        box->setMargin(std::min(0.04f, size[size.minAxis()] * 0.25f));
        btBoxShape* raw = box.get();
        shapes.push_back(std::move(box));
        return raw;
    }
    btCollisionObject* Static(btCollisionShape* shape, btVector3 at, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // As the engine keeps them: a static object sleeps unless it was just moved.
        o->forceActivationState(ISLAND_SLEEPING);
        btCollisionObject* raw = o.get();
        objects.push_back(std::move(o));
        return raw;
    }
    btRigidBody* Body(btCollisionShape* shape, btTransform at, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto rb = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        rb->setWorldTransform(at);
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        world.addRigidBody(rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (mass > 0) rb->setGravity(btVector3(0, -9.81f, 0));
        btRigidBody* raw = rb.get();
        objects.push_back(std::move(rb));
        return raw;
    }

    BareYard() {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, 0, 0));
        broadphase.m_deferedcollide = true;
        Static(Box({200, 1, 200}), {0, -0.5f, 0}, false);
        btBoxShape* cube = Box({1, 1, 1});
        for (int i = 0; i < 300; ++i) {
            const btVector3 at{static_cast<float>(i % 20) * 1.5f - 15.0f,
                               1.0f + static_cast<float>(i / 100) * 1.5f,
                               static_cast<float>((i / 20) % 5) * 1.5f - 3.0f};
            boxes.push_back(Body(
                cube,
                btTransform(btQuaternion(btVector3(0, 1, 0), btRadians(static_cast<float>(i) * 11.0f)), at),
                1.0f));
        }
        btBoxShape* zone = Box({3, 1, 3});
        for (int i = 0; i < 100; ++i)
            Static(
                zone,
                {static_cast<float>(i % 10) * 4.0f - 20.0f, 0.5f, static_cast<float>(i / 10) * 4.0f + 10.0f},
                true);
        driver = Body(Box({2, 1, 3}), btTransform::getIdentity(), 0.0f);
        driver->setCollisionFlags(driver->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        driver->setActivationState(DISABLE_DEACTIVATION);
        driverTrigger = Static(Box({3, 2, 4}), {0, 0, 0}, true);
        driverTrigger->setActivationState(DISABLE_DEACTIVATION);
    }

    void Frame() {
        t += 0.02f;
        const btTransform at(btQuaternion::getIdentity(), DriverAt(t));
        driver->setWorldTransform(at);
        world.updateSingleAabb(driver);
        driverTrigger->setWorldTransform(at);
        world.updateSingleAabb(driverTrigger);
        world.stepSimulation(0.02f, 0);
    }
    int Awake() const {
        int n = 0;
        for (const btRigidBody* b : boxes) n += b->isActive() ? 1 : 0;
        return n;
    }
};

void Yard::Frame() {
    t += 0.02f;
    const btVector3 at = DriverAt(t);
    driver->setPosition({at.x(), at.y(), at.z()});
    scene.RunFrame(0.02f);
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Both yards settled, then stepped in turns, ten steps of one and ten of the other, each turn
// timed on the thread's CPU clock: a machine whose load drifts slows both alike, so the ratio
// holds where two benchmarks run one after the other would not.
void BM_SettledEngineAgainstBareBullet(benchmark::State& state) {
    BareYard bare;
    Yard yard;
    for (int i = 0; i < 400; ++i) { // eight seconds: the piles are asleep
        bare.Frame();
        yard.Frame();
    }
    constexpr int kTurn = 10;
    double bareSeconds = 0.0, engineSeconds = 0.0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        for (int i = 0; i < kTurn; ++i) bare.Frame();
        const double t1 = ThreadSeconds();
        for (int i = 0; i < kTurn; ++i) yard.Frame();
        const double t2 = ThreadSeconds();
        bareSeconds += t1 - t0;
        engineSeconds += t2 - t1;
    }
    const double steps = static_cast<double>(state.iterations()) * kTurn;
    state.counters["bare us"] = bareSeconds / steps * 1e6;
    state.counters["engine us"] = engineSeconds / steps * 1e6;
    state.counters["engine/bare"] = engineSeconds / std::max(bareSeconds, 1e-12);
    state.counters["bare awake"] = bare.Awake();
    state.counters["engine awake"] = yard.Awake();
    state.counters["bare manifolds"] = bare.dispatcher.getNumManifolds();
    state.counters["engine pairs"] = yard.scene.System<PhysicsWorld>().contactCount();
}

void BM_PhysicsStepFromDropToRest(benchmark::State& state) {
    for (auto _ : state) {
        Yard yard;
        for (int i = 0; i < 250; ++i) yard.Frame();
    }
    state.SetItemsProcessed(state.iterations() * 250);
}

} // namespace

BENCHMARK(BM_SettledEngineAgainstBareBullet);
BENCHMARK(BM_PhysicsStepFromDropToRest)->Unit(benchmark::kMillisecond)->Iterations(3);
