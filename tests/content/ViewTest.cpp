// What the player sees: the loader's cargo slots fill its bed, the camera shows the road ahead of a
// loader carrying a full stack, clear of the stack and of the HUD, and the boards standing in the
// world are seen whole.
#include "content/CameraRig.h"
#include "content/Game.h"
#include "content/Layers.h"

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestScene.h"
#include "ui/Onboarding.h"
#include "vehicle/LoadCarManager.h"

#include "content/WorldParts.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
    void TearDown() override {
        engine::Screen::SetSize(1080, 1920);
        engine::Screen::SetSafeInsets({});
        TestScene::TearDown();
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

// A factory's stock board stood near each edge and corner of the screen, on the shapes of phone
// a player holds: while the point it stands at is on the screen the whole board is seen, inside
// the safe area and clear of the top bar, at the same depth; where there is room it stands where
// it was put, and once its point has left the screen it leaves too, wholly.
TEST_F(View, AFactoryBoardIsSeenWholeWhileItsPlaceIsOnTheScreen) {
    engine::Node* board = nullptr;
    for (engine::Node* root : scene().roots())
        if (!board) board = root->name() == "IronBoard" ? root : root->Find("IronBoard");
    ASSERT_NE(board, nullptr);
    const auto* rect = board->GetComponent<engine::RectTransform>();
    // A lesson's prompt comes for a moment over whatever lies there, the world and its boards
    // alike; what the boards keep clear of is the bar that is always there.
    if (auto* lessons = scene().FindObjectOfType<Onboarding>()) lessons->setEnabled(false);
    for (engine::Node* root : scene().roots())
        if (engine::Node* prompt = root->Find("OnboardingPrompt")) prompt->SetActive(false);
    struct Shape {
        int width, height;
        engine::ScreenInsets insets;
    };
    const Shape shapes[] = {{390, 844, {0, 47, 0, 34}},
                            {390, 844, {}},
                            {360, 640, {}},
                            {430, 932, {0, 59, 0, 34}},
                            {540, 960, {}}};
    // Viewport points for the board's place; the last two lie just beside the screen and below it.
    const engine::Vector2 places[] = {{0.02f, 0.02f}, {0.98f, 0.02f}, {0.02f, 0.97f},
                                      {0.98f, 0.97f}, {0.5f, 0.9f},   {0.01f, 0.5f},
                                      {0.5f, 0.45f},  {-0.02f, 0.5f}, {0.3f, -0.01f}};
    for (const Shape& shape : shapes) {
        engine::Screen::SetSize(shape.width, shape.height);
        engine::Screen::SetSafeInsets(shape.insets);
        Seconds(3); // the HUD fits the screen, the camera settles
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const engine::ScreenArea safe = engine::Screen::safeArea();
        // The top bar as drawn: everything the HUD shows in the upper half of the screen.
        std::vector<std::pair<engine::Rect, std::string>> bar;
        std::vector<engine::Canvas*> canvases;
        engine::Canvas::Collect(canvases);
        for (engine::Canvas* canvas : canvases) {
            if (!canvas->isScreenSpace()) continue;
            for (engine::Graphic* g : canvas->node().GetComponentsInChildren<engine::Graphic>()) {
                const engine::Rect r = g->node().GetComponent<engine::RectTransform>()->worldRect();
                if (g->isActiveAndEnabled() && g->color().a > 0.0f && r.width > 0.0f &&
                    r.y > static_cast<float>(shape.height) * 0.5f)
                    bar.emplace_back(r, g->node().parent()->name() + "/" + g->node().name());
            }
        }
        ASSERT_GT(bar.size(), 5u);
        for (const engine::Vector2 place : places) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " at " +
                         std::to_string(place.x) + ", " + std::to_string(place.y));
            const Vector3 put = camera->ViewportToWorldPoint({place.x, place.y, 30});
            board->setPosition(put);
            Frames(2); // and it stays there frame after frame, without drifting
            EXPECT_NEAR(camera->WorldToViewportPoint(board->position()).z, 30.0f, 1e-2f);
            engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
            for (const Vector3& corner : rect->GetWorldCorners()) {
                const Vector3 c = camera->WorldToScreenPoint(corner);
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
            }
            // Gone with its place, and wholly: never seen cut by the screen's edge.
            if (place.x < 0.0f) {
                EXPECT_LE(hi.x, 0.5f) << "it leaves with its place";
                continue;
            }
            if (place.y < 0.0f) {
                EXPECT_LE(hi.y, 0.5f) << "it leaves with its place";
                continue;
            }
            if (place.x == 0.5f && place.y == 0.45f) {
                EXPECT_LT(Vector3::Distance(board->position(), put), 1e-3f) << "moved where there is room";
            }
            EXPECT_GE(lo.x, static_cast<float>(safe.x));
            EXPECT_GE(lo.y, static_cast<float>(safe.y));
            EXPECT_LE(hi.x, static_cast<float>(safe.x + safe.width));
            EXPECT_LE(hi.y, static_cast<float>(safe.y + safe.height));
            const engine::Rect seen = engine::Rect::MinMax(lo, hi);
            for (const auto& [r, name] : bar)
                EXPECT_FALSE(seen.x < r.x + r.width && r.x < seen.x + seen.width && seen.y < r.y + r.height &&
                             r.y < seen.y + seen.height)
                    << "under the top bar's " << name;
        }
    }
}
