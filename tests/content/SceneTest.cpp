// The start-up scene as built by content: what is there, and how its layers meet.
#include "content/Game.h"
#include "content/Layers.h"

#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "tests/support/TestScene.h"
#include "vehicle/LoadCarManager.h"
#include "vehicle/PlayerController.h"

using namespace engine;

namespace {

// Counts the trigger reactions a zone hears from colliders tagged "Player".
struct ZoneEar : Component {
    ENGINE_COMPONENT(ZoneEar)
    int stays = 0;
    int others = 0;
    void OnTriggerStay(Collider& other) override {
        if (other.node().CompareTag("Player"))
            ++stays;
        else
            ++others;
    }
};

} // namespace

class GameScene : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        handles = content::BuildGame(scene(), {});
    }
    content::GameHandles handles;
};

TEST_F(GameScene, HoldsTheStartUpPiecesAndFillsTheFirstLevel) {
    ASSERT_TRUE(handles.player);
    EXPECT_EQ(handles.player->tag(), "Player");
    EXPECT_NE(handles.player->GetComponent<PlayerController>(), nullptr);
    EXPECT_NE(handles.player->GetComponent<LoadCarManager>(), nullptr);
    EXPECT_NE(scene().Find("[UIManager]"), nullptr);
    EXPECT_NO_THROW(FuncManager::GetManager<DataManager>());
    EXPECT_NO_THROW(FuncManager::GetManager<LPoolManager>());
    for (const char* pool : {"Coin", "Part", "Iron", "BridgeCost", "carComMelt", "carJeepMelt", "carJCMelt",
                             "carComShatter", "carJeepShatter", "carJCShatter"})
        EXPECT_NO_THROW(LPoolManager::GetPool(pool)) << pool;

    Frames(120);
    engine::Node* cars = handles.level->Find("Cars");
    ASSERT_NE(cars, nullptr);
    EXPECT_EQ(cars->childCount(), 36);
    EXPECT_EQ(DataManager::CarCount, 36);
}

// Every zone must hear the loader once per physics step, however many colliders the loader has,
// and never hear the pieces it carries.
TEST_F(GameScene, AZoneHearsTheLoaderOncePerStep) {
    engine::Node* zone = Node("TestZone");
    zone->setLayer(layers::Zone);
    zone->AddComponent<BoxCollider>(BoxCollider::Def{.size = {12, 6, 12}, .isTrigger = true});
    auto* ear = zone->AddComponent<ZoneEar>();
    zone->setPosition(handles.player->position());
    Steps(1);
    const int before = ear->stays;
    Steps(10);
    EXPECT_EQ(ear->stays - before, 10);
    EXPECT_EQ(ear->others, 0);
}
