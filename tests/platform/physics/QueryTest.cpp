#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestKit.h"
#include "tests/support/TestScene.h"

using namespace engine;

namespace {

class QueryTest : public TestScene {
protected:
    engine::Node* Block(const std::string& name, Vector3 at, int layer, bool body = false) {
        engine::Node* n = Node(name);
        n->setPosition(at);
        n->setLayer(layer);
        if (body) n->AddComponent<Rigidbody>(Rigidbody::Def{.useGravity = false});
        n->AddComponent<BoxCollider>();
        return n;
    }
};

TEST_F(QueryTest, LinecastHitsTheFirstColliderOnItsLayersOnly) {
    LayerMask::SetLayerName(11, "Car");
    LayerMask::SetLayerName(9, "Wall");
    Block("wall", {0, 0, 3}, 9);
    Block("car", {0, 0, 6}, 11, true);
    struct Case {
        int mask;
        const char* hit; // nullptr: nothing
        float distance;
    };
    const Case cases[] = {
        {Physics::AllLayers, "wall", 2.5f},
        {LayerMask::GetMask("Car"), "car", 5.5f},
        {LayerMask::GetMask("Wall", "Car"), "wall", 2.5f},
        {LayerMask::GetMask("Nothing"), nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Physics::Linecast({0, 0, 0}, {0, 0, 10}, hit, c.mask);
        ASSERT_EQ(got, c.hit != nullptr) << "mask " << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider->node().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_EQ(hit.point, Vector3(0, 0, c.distance));
        EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    }
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 2}, Physics::AllLayers)) << "stops short of the wall";
}

TEST_F(QueryTest, QueriesSeeTheSceneAsItStandsBetweenSteps) {
    engine::Node* car = Block("car", {0, 0, 6}, 0, true);
    Steps(1);
    car->setPosition({0, 0, 1.5f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
    car->setLayer(4);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ~(1 << 4)));
}

TEST_F(QueryTest, LayerNamesAreAClassLevelTableResetByANewScene) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    LayerMask::SetLayerName(11, "Car");
    LayerMask::SetLayerName(12, "Wall");
    struct Case {
        std::string_view name;
        int layer;
    };
    const Case cases[] = {{"Car", 11}, {"Wall", 12}, {"car", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerMask::LayerToName(11), "Car");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask("Car", "Wall", "Missing"), (1 << 11) | (1 << 12));
    EXPECT_THROW(LayerMask::SetLayerName(32, "Over"), std::out_of_range);
    Scene fresh;
    EXPECT_EQ(LayerMask::NameToLayer("Car"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
}

} // namespace
