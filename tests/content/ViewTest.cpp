// What the player sees: the loader's cargo slots fill its bed, and the camera shows the road ahead
// of a loader carrying a full stack, clear of the stack and of the HUD.
#include "content/CameraRig.h"
#include "content/ClearOfHud.h"
#include "content/Game.h"
#include "content/Layers.h"

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "tests/support/TestScene.h"
#include "vehicle/LoadCarManager.h"

#include "content/WorldParts.h"

#include <algorithm>
#include <utility>

using engine::Vector3;

namespace {

// The loader's bed (see the loader's model): floor height, side walls, back wall, and the cab.
constexpr float kBedFloor = 1.325f, kBedInnerHalfWidth = 1.08f, kBedBack = -2.03f, kCabBack = 0.2f;
constexpr float kLoaderLength = 5.65f, kLoaderFront = 3.4f;

struct Box {
    Vector3 min, max;
};

// Whether the segment from `a` to `b` passes through `box`.
bool Crosses(Vector3 a, Vector3 b, const Box& box) {
    float t0 = 0.0f, t1 = 1.0f;
    for (float Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z}) {
        const float from = a.*axis, d = b.*axis - a.*axis;
        if (std::abs(d) < 1e-6f) {
            if (from < box.min.*axis || from > box.max.*axis) return false;
            continue;
        }
        float near = (box.min.*axis - from) / d, far = (box.max.*axis - from) / d;
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    return true;
}

class View : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        handles = content::BuildGame(scene(), {});
        loader = handles.player.get();
    }

    // The stack of `count` pieces in the loader's space, from the slots it hands out.
    static Box StackBox(int count) {
        Box b{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
        const Vector3 half = LoadCarManager::slotSize * 0.5f;
        for (Vector3 p : LoadCarManager::list) {
            b.min = Vector3::Min(b.min, p - half);
            b.max = Vector3::Max(b.max, p + half);
        }
        const int columns = static_cast<int>(LoadCarManager::list.size());
        b.max.y += LoadCarManager::carHeight * static_cast<float>((count + columns - 1) / columns - 1);
        return b;
    }

    content::GameHandles handles;
    engine::Node* loader = nullptr;
};

} // namespace

TEST_F(View, CargoSlotsFillTheBedWithoutTouchingTheCabOrHangingOver) {
    ASSERT_FALSE(LoadCarManager::list.empty());
    const Vector3 room = LoadCarManager::slotSize;
    EXPECT_FLOAT_EQ(room.y, 1.0f) << "layers are the stack's own spacing";
    const Box bed = StackBox(1);
    EXPECT_GE(bed.min.x, -kBedInnerHalfWidth - 1e-3f);
    EXPECT_LE(bed.max.x, kBedInnerHalfWidth + 1e-3f);
    EXPECT_GE(bed.min.z, kBedBack - 1e-3f);
    EXPECT_LE(bed.max.z, kCabBack + 1e-3f);
    EXPECT_GE(bed.min.y, kBedFloor - 1e-3f);
    // Most of the bed is used, so the stack is as low as the slots allow.
    EXPECT_GT((bed.max.x - bed.min.x) * (bed.max.z - bed.min.z),
              0.9f * 2 * kBedInnerHalfWidth * (kCabBack - kBedBack));
}

// The loader drives away from the camera (+Z) with a full stack on a floor of its own. The road
// three loader lengths ahead of its bucket is seen past the stack, below the HUD, and so are the
// loader's front wheels.
TEST_F(View, AFullLoaderHeadingAwaySeesTheRoadAheadPastItsStack) {
    {
        engine::Scene::BuildScope scope(scene());
        engine::Node* floor = Node("TestFloor");
        floor->setTag(NameManager::Ground);
        floor->setPosition({400, 0, 400});
        content::AddBox(*floor, {60, 1, 200}, {0, -0.5f, 0}, false, layers::Ground);
    }
    loader->setPosition({400, 0.05f, 380});
    const int full = DataManager::gameData->loadCarCount;
    LoadCarManager::carCount = full;
    Seconds(4); // the camera settles
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 eye = camera->node().position();
    const Box stack = StackBox(full);
    const Box worldStack{loader->TransformPoint(stack.min), loader->TransformPoint(stack.max)};

    struct Sight {
        const char* what;
        Vector3 local; // in the loader's space
    };
    const Sight sights[] = {
        {"road ahead", {0, 0, kLoaderFront + 3 * kLoaderLength}},
        {"left front wheel", {-1.45f, 0.5f, 1.25f}},
        {"right front wheel", {1.45f, 0.5f, 1.25f}},
    };
    for (const Sight& s : sights) {
        SCOPED_TRACE(s.what);
        const Vector3 at = loader->TransformPoint(s.local);
        const Vector3 seen = camera->WorldToViewportPoint(at);
        EXPECT_GT(seen.z, 0.0f);
        EXPECT_GT(seen.x, 0.05f);
        EXPECT_LT(seen.x, 0.95f);
        EXPECT_GT(seen.y, 0.05f);
        EXPECT_LT(seen.y, 0.79f) << "under the HUD";
        EXPECT_FALSE(Crosses(eye, at, worldStack)) << "hidden by the stack";
    }
    // The loader rides in the lower half, where the view ahead of it is the larger part.
    EXPECT_LT(camera->WorldToViewportPoint(loader->position()).y, 0.45f);
}

// A label whose place is seen under the HUD is drawn just clear of it, at the same depth and the
// same place across; once its owner moves it lower, it stands where it was put.
TEST_F(View, AWorldLabelSeenUnderTheHudIsDrawnJustBelowIt) {
    Seconds(3); // the camera settles over the standing loader
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    engine::Node* label = Node("Label");
    auto* clear = label->AddComponent<content::ClearOfHud>();
    label->setPosition(camera->ViewportToWorldPoint({0.3f, 0.93f, 30}));
    Frames(1);
    Vector3 seen = camera->WorldToViewportPoint(label->position());
    EXPECT_NEAR(seen.y, clear->top, 1e-3f);
    EXPECT_NEAR(seen.x, 0.3f, 1e-3f);
    EXPECT_NEAR(seen.z, 30.0f, 1e-2f);
    Frames(1); // it stays clear frame after frame, without drifting
    EXPECT_NEAR(camera->WorldToViewportPoint(label->position()).y, clear->top, 1e-3f);

    const Vector3 lower = camera->ViewportToWorldPoint({0.3f, 0.5f, 30});
    label->setPosition(lower);
    Frames(1);
    EXPECT_LT(Vector3::Distance(label->position(), lower), 1e-3f);
    // Above the screen it is out of sight anyway and is left alone.
    const Vector3 above = camera->ViewportToWorldPoint({0.3f, 1.2f, 30});
    label->setPosition(above);
    Frames(1);
    EXPECT_LT(Vector3::Distance(label->position(), above), 1e-3f);
}
