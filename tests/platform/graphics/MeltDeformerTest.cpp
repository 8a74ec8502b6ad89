/*
 * Checks that crushing a car's mesh changes a private copy and leaves the shared mesh alone.
 * TakeUpMesh swaps the filter's mesh for a copy, setAmount stores how far to crush, and the next
 * frame rewrites the copy's vertices, so each test steps a frame before it measures. A second
 * filter holds the same shared mesh to show that other users see no change.
 */
#include "platform/graphics/MeltDeformer.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshFilter.h"
#include "tests/support/TestScene.h"

using namespace engine;

namespace {

class MeltTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        MeshBuilder b;
        // The two boxes stack from y = 0.3 to 1.0 and from 1.0 to 1.6, which makes the intact mesh
        // 1.3 high and 1.8 wide.
        b.Add(Shapes::BevelBox({1.8f, 0.7f, 4}, 0.1f), {.position = {0, 0.65f, 0}});
        b.Add(Shapes::TaperedBox({1.6f, 0.6f, 2}, {1.3f, 1.4f}), {.position = {0, 1.3f, -0.2f}});
        shared = b.BuildShared("car");
        car = Node("carCom");
        car->setPosition({4, 0, 10});
        filter = car->AddComponent<MeshFilter>(shared);
        melt = car->AddComponent<MeltDeformer>();
        twin = Node("twin")->AddComponent<MeshFilter>(shared);
    }

    std::shared_ptr<Mesh> shared;
    engine::Node* car = nullptr;
    MeshFilter* filter = nullptr;
    MeshFilter* twin = nullptr;
    MeltDeformer* melt = nullptr;
};

} // namespace

TEST_F(MeltTest, AmountZeroLeavesTheMeshAsItWas) {
    melt->TakeUpMesh(true);
    // Melting to 40 first makes the test mean something: the copy has really been bent, so
    // returning to 0 has to restore it from the original.
    melt->setAmount(40);
    Frames(1);
    melt->setAmount(0);
    Frames(1);
    // The filter must still hold its own copy, otherwise the comparison below would set the shared
    // mesh against itself.
    ASSERT_NE(filter->mesh(), shared.get());
    ASSERT_EQ(filter->mesh()->vertexCount(), shared->vertexCount());
    for (std::size_t i = 0; i < static_cast<std::size_t>(shared->vertexCount()); ++i) {
        ASSERT_EQ(filter->mesh()->vertices()[i], shared->vertices()[i]) << i;
        ASSERT_EQ(filter->mesh()->normals()[i], shared->normals()[i]) << i;
    }
}

TEST_F(MeltTest, RisingAmountsFlattenTowardTheGroundAndSpreadALittle) {
    melt->TakeUpMesh(true);
    const Bounds intact = shared->bounds();
    float lastHeight = intact.size().y;
    for (float amount : {25.0f, 50.0f, 100.0f}) {
        melt->setAmount(amount);
        Frames(1);
        const Bounds b = filter->mesh()->bounds();
        EXPECT_LT(b.size().y, lastHeight) << amount;
        // The crush works toward the mesh's own lowest point, y = 0.3 here, so a flattened car
        // neither sinks nor floats.
        EXPECT_NEAR(b.min().y, intact.min().y, 1e-5f) << "stays on the ground at " << amount;
        EXPECT_GT(b.size().x, intact.size().x) << amount;
        lastHeight = b.size().y;
    }
    // In numbers, the height must end below 0.325 and the width between 1.8 and 2.25.
    EXPECT_LT(lastHeight, intact.size().y * 0.25f) << "fully crushed";
    EXPECT_LT(filter->mesh()->bounds().size().x, intact.size().x * 1.25f) << "spreads only a little";

    // Past full crush nothing more happens; the recipe's mesh and its other users are untouched.
    melt->setAmount(101.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(filter->mesh()->bounds().size().y, lastHeight);
    EXPECT_EQ(twin->mesh(), shared.get());
    EXPECT_EQ(shared->bounds().size(), intact.size());
}

TEST_F(MeltTest, TheCopyIsRewrittenOnlyWhenTheAmountChanges) {
    melt->TakeUpMesh(true);
    melt->setAmount(10);
    Frames(1);
    const auto version = filter->mesh()->version();
    melt->setAmount(10);
    Frames(3);
    // The version rises when vertices are written, so an unchanged number over three frames shows
    // that an equal amount costs no rewrite.
    EXPECT_EQ(filter->mesh()->version(), version);
    melt->setAmount(12.5f);
    Frames(1);
    EXPECT_GT(filter->mesh()->version(), version);
}

TEST_F(MeltTest, TakingUpAgainKeepsTheCopyUnlessForced) {
    melt->TakeUpMesh(true);
    Mesh* copy = filter->mesh();
    melt->TakeUpMesh();
    EXPECT_EQ(filter->mesh(), copy);

    // A pooled car whose filter was handed another mesh takes that one up when forced.
    auto other = std::make_shared<Mesh>(Shapes::Box({1, 3, 1}));
    filter->setMesh(other);
    melt->TakeUpMesh(true);
    EXPECT_NE(filter->mesh(), other.get());
    // The full size is expected because no amount has been set in this test, so the new copy is
    // still uncrushed.
    EXPECT_EQ(filter->mesh()->bounds().size(), Vector3(1, 3, 1));
    EXPECT_EQ(melt->original(), other.get());
}

// The copy must be made on demand during the frame when nobody called TakeUpMesh; writing to the
// filter's mesh directly would crush every car that shares it.
TEST_F(MeltTest, MeltingWithoutTakingUpFirstNeverTouchesTheSharedMesh) {
    const Bounds intact = shared->bounds();
    melt->setAmount(100);
    Frames(1);
    EXPECT_EQ(shared->bounds().size(), intact.size());
    EXPECT_LT(filter->mesh()->bounds().size().y, intact.size().y);
}
