/*
 * Runs the manager registry, the single-instance managers, the collector and the analytics starter
 * in small scenes built node by node. Registry tests fill the registry node in a callback given to
 * BuildRegistry, then look managers up through FuncManager's static calls; the others add a
 * component to a plain node. Where behaviour waits on a frame, Frames plays it before the outcome
 * is read.
 */
#include "foundation/AnalyticsStarter.h"
#include "foundation/BridgeRotate.h"
#include "foundation/DataManager.h"
#include "foundation/GCClear.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "tests/foundation/FoundationScene.h"

#include "platform/device/Analytics.h"
#include "platform/store/Settings.h"

#include <vector>

namespace {

// A manager of the game's shape with no behaviour, standing in for any registered service.
class ProbeManager : public BaseManager {
    ENGINE_COMPONENT(ProbeManager)
};
class UnregisteredManager : public BaseManager {
    ENGINE_COMPONENT(UnregisteredManager)
};

class RegistryTests : public FoundationScene {};

// Catches MissingKey alone, so an unrelated exception escapes and fails the calling test. A call
// that returns normally gives the placeholder, which matches no class name and reads clearly in
// the failed comparison.
template <class F> std::string MissingKeyOf(F&& call) {
    try {
        call();
    } catch (const engine::MissingKey& e) {
        return e.key();
    }
    return "<nothing thrown>";
}

} // namespace

TEST_F(RegistryTests, ManagersAreFiledByTheirOwnClassNameInactiveOnesIncluded) {
    ProbeManager* probe = nullptr;
    DataManager* data = nullptr;
    LPoolManager* pools = nullptr;
    engine::Node* registry = BuildRegistry([&](engine::Node& r) {
        data = AddManager<DataManager>(r, "Data");
        engine::Node* folder = Node("Sleeping", &r);
        // The folder is switched off before the probe goes in, so a search that passed over
        // inactive nodes would find two managers instead of three.
        folder->SetActive(false);
        probe = AddManager<ProbeManager>(*folder);
        pools = AddManager<LPoolManager>(r);
    });
    FuncManager* func = registry->GetComponent<FuncManager>();
    EXPECT_EQ(FuncManager::instance.get(), func);
    EXPECT_EQ(FuncManager::GetManager<ProbeManager>(), probe);
    EXPECT_EQ(FuncManager::GetManager<DataManager>(), data);
    EXPECT_EQ(FuncManager::GetManager<LPoolManager>(), pools);
    ASSERT_EQ(func->managers.size(), 3u);
    // Hierarchy order: a node before its descendants, siblings in order.
    EXPECT_EQ(func->managers[0].get(), data);
    EXPECT_EQ(func->managers[1].get(), probe);
    EXPECT_EQ(func->managers[2].get(), pools);
    EXPECT_EQ(func->managerDict.count("ProbeManager"), 1u);
}

TEST_F(RegistryTests, LookupsFailNamingWhatIsMissing) {
    // Nothing in this test has built a registry yet, so the lookup fails on the registry itself
    // and not on a key in it.
    EXPECT_THROW(FuncManager::GetManager<ProbeManager>(), engine::MissingObject);
    BuildRegistry([&](engine::Node& r) { AddManager<ProbeManager>(r); });
    EXPECT_EQ(MissingKeyOf([] { FuncManager::GetManager<UnregisteredManager>(); }), "UnregisteredManager");
    // Registration is never redone: a manager added later is not found.
    AddManager<UnregisteredManager>(*scene().Find("Managers"));
    EXPECT_EQ(MissingKeyOf([] { FuncManager::GetManager<UnregisteredManager>(); }), "UnregisteredManager");
}

TEST_F(RegistryTests, ASecondManagerOfAClassKeepsTheFirstAndIsReported) {
    engine::LogCapture log;
    ProbeManager* first = nullptr;
    BuildRegistry([&](engine::Node& r) {
        first = AddManager<ProbeManager>(r, "First");
        AddManager<ProbeManager>(r, "Second");
    });
    EXPECT_EQ(FuncManager::GetManager<ProbeManager>(), first);
    EXPECT_TRUE(log.Contains("Second"));
}

TEST_F(RegistryTests, TheRegistrySwitchesDebugLoggingOff) {
    engine::LogCapture log;
    engine::Log::Info("before");
    BuildRegistry([](engine::Node&) {});
    engine::Log::Info("level no: 2");
    engine::Log::Warning("after");
    EXPECT_FALSE(engine::Log::enabled());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "before");
}

TEST_F(RegistryTests, ResetLevelStoresLevelOne) {
    engine::Node* registry = BuildRegistry([](engine::Node&) {});
    for (int stored : {7, 1, 0, -3}) {
        // The key must match the one ResetLevel writes, letter for letter: under another key the
        // first round would read back its own 7.
        engine::Settings::SetInt("leveNo", stored);
        registry->GetComponent<FuncManager>()->ResetLevel();
        EXPECT_EQ(engine::Settings::GetInt("leveNo"), 1) << stored;
    }
}

TEST_F(RegistryTests, SingleInstancesRegisterOnceAndClearWhenDestroyed) {
    EXPECT_FALSE(SingletonManager<NameManager>::IsInitialized());
    engine::LogCapture log;
    NameManager* first = nullptr;
    {
        engine::Scene::BuildScope scope(scene());
        first = Node("Names")->AddComponent<NameManager>();
        Node("Names again")->AddComponent<NameManager>();
    }
    EXPECT_EQ(NameManager::Instance(), first);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Names again"));

    // A frame is played before the slot is read, so clearing need not happen within Destroy
    // itself. The rejected second manager does not move into the freed slot.
    scene().Destroy(&first->node());
    Frames(1);
    EXPECT_EQ(NameManager::Instance(), nullptr);
    EXPECT_FALSE(NameManager::IsInitialized());
    // The slot is free again for the next one that wakes.
    NameManager* next = Node("Names later")->AddComponent<NameManager>();
    EXPECT_EQ(NameManager::Instance(), next);
    // Each type has its own slot.
    EXPECT_EQ(BridgeRotate::Instance(), nullptr);
}

TEST_F(RegistryTests, BridgeStartsUpAndIsSwitchedByItsTwoOperations) {
    auto* bridge = Node("Bridge")->AddComponent<BridgeRotate>();
    ASSERT_EQ(BridgeRotate::Instance(), bridge);
    Frames(1);
    EXPECT_TRUE(bridge->isUp);
    // Down comes before up so that each call has to change the value; a TurnUp that did nothing
    // would otherwise pass.
    BridgeRotate::Instance()->TurnDown();
    EXPECT_FALSE(bridge->isUp);
    BridgeRotate::Instance()->TurnUp();
    EXPECT_TRUE(bridge->isUp);
}

TEST_F(RegistryTests, CollectorDestroysOneChildEveryFifthFrameOldestFirst) {
    engine::Node* collector = Node("GC");
    collector->AddComponent<GCClear>();
    Frames(96); // frames 0..95; the collector takes its turns on empty hands
    // A Ref tests false once its node is destroyed, so these watch the children without keeping
    // them alive.
    std::vector<engine::Ref<engine::Node>> parked;
    for (const char* name : {"car A", "car B", "car C"}) parked.emplace_back(Node(name, collector));

    std::vector<std::int64_t> goneAfterFrame(3, -1);
    // The count is read before the frame is played, so it names the frame just run: 96 to 99 take
    // nothing, 100 takes car A, 105 car B and 110 car C.
    for (std::int64_t frame = engine::Time::frameCount(); frame <= 112; ++frame) {
        Frames(1);
        for (std::size_t i = 0; i < parked.size(); ++i)
            if (!parked[i] && goneAfterFrame[i] < 0) goneAfterFrame[i] = frame;
    }
    EXPECT_EQ(goneAfterFrame, (std::vector<std::int64_t>{100, 105, 110}));
}

TEST_F(RegistryTests, AnalyticsStartsOnceBeforeTheFirstFrame) {
    engine::Analytics::Reset();
    Node("Analytics")->AddComponent<AnalyticsStarter>();
    EXPECT_EQ(engine::Analytics::startCount(), 0);
    // Three frames, since a start repeated on every frame would still count 1 after a single one.
    Frames(3);
    EXPECT_EQ(engine::Analytics::startCount(), 1);
}
