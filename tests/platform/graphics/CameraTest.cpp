/*
 * Checks the camera's projection between world and screen, the choice of the main camera, and how
 * virtual cameras drive it. The fixture builds one tagged camera on a tilted node; the tests then
 * project points by hand or add virtual cameras and step frames. A virtual camera's pose and lens
 * reach the real camera only when a frame runs, so Frames must come before those checks.
 */
#include "platform/graphics/Camera.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/math/Mathf.h"
#include "tests/support/TestScene.h"

#include <cmath>

using namespace engine;

namespace {

class CameraTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        // A 540 by 960 screen puts the centre at (270, 480), the number the projection cases rely
        // on.
        Screen::SetSize(540, 960);
        rig = Node("Main Camera");
        rig->setTag("MainCamera");
        rig->setPosition({3, 14, -10});
        rig->setEulerAngles({50, 20, 0});
        cam = rig->AddComponent<Camera>();
    }
    // The screen size is static, so it is put back before the next test can see it.
    void TearDown() override {
        Screen::SetSize(1080, 1920);
        TestScene::TearDown();
    }
    // The world point seen `depth` ahead at the given view-space direction (x right, y up).
    Vector3 Ahead(float x, float y, float depth) const {
        // The direction is scaled by the depth, so the point lies exactly that far along the view
        // axis and not merely at that distance from the camera.
        return rig->position() + rig->rotation() * Vector3{x * depth, y * depth, depth};
    }

    engine::Node* rig = nullptr;
    Camera* cam = nullptr;
};

void ExpectNear(Vector3 got, Vector3 want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

} // namespace

// The 30 degrees are half of the default 60 degree vertical field of view. The horizontal
// half-extent follows from the aspect: 0.577 * 540 / 960 is about 0.325. Screen points start at
// the bottom left and carry the view depth in z.
TEST_F(CameraTest, ScreenPointsOfTheViewCentreAndEdges) {
    const float tanV = std::tan(30.0f * Mathf::Deg2Rad);
    const float tanH = tanV * 540.0f / 960.0f;
    struct Case {
        const char* what;
        Vector3 world;
        Vector3 screen;
    };
    const Case cases[] = {
        {"look-at point", Ahead(0, 0, 12), {270, 480, 12}},
        {"left edge", Ahead(-tanH, 0, 20), {0, 480, 20}},
        {"right edge", Ahead(tanH, 0, 5), {540, 480, 5}},
        {"top edge", Ahead(0, tanV, 7), {270, 960, 7}},
        {"bottom-left corner", Ahead(-tanH, -tanV, 30), {0, 0, 30}},
    };
    for (const auto& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f, c.what);
    ExpectNear(cam->WorldToViewportPoint(Ahead(-tanH, -tanV, 30)), {0, 0, 30}, 1e-4f, "viewport corner");
}

TEST_F(CameraTest, ScreenRaysAndWorldPointsRoundTrip) {
    const Ray centre = cam->ScreenPointToRay({270, 480, 0});
    ExpectNear(centre.direction, rig->forward(), 1e-5f, "centre ray");

    const Vector3 screen{100, 800, 0};
    const Ray ray = cam->ScreenPointToRay(screen);
    // Only x and y are compared: z would be the depth along the view axis, while 25 is a distance
    // along a slanted ray.
    const Vector3 back = cam->WorldToScreenPoint(ray.GetPoint(25));
    EXPECT_NEAR(back.x, screen.x, 1e-2f);
    EXPECT_NEAR(back.y, screen.y, 1e-2f);

    const Vector3 world{-4, 0, 12};
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)), world, 1e-3f, "round trip");
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
    engine::Node* other = Node("Other");
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    // With the tagged node inactive its camera no longer counts, and the untagged one is used
    // instead.
    rig->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
}

TEST_F(CameraTest, TheVirtualCameraHandsItsPoseAndLensToTheMainCamera) {
    engine::Node* vnode = Node("CM vcam");
    auto* vcam = vnode->AddComponent<VirtualCamera>();
    vnode->setPosition({1, 12, -8});
    vnode->setEulerAngles({55, 0, 0});
    vcam->lens().fieldOfView = 85;
    vcam->lens().farClipPlane = 400;
    Frames(1);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 85);
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 400);
    EXPECT_EQ(rig->position(), Vector3(1, 12, -8));
    EXPECT_EQ(rig->rotation(), Quaternion::Euler(55, 0, 0));

    // A higher priority takes over; losing it hands the view back.
    engine::Node* wide = Node("wide");
    auto* wideCam = wide->AddComponent<VirtualCamera>();
    wideCam->setPriority(20);
    wideCam->setFieldOfView(40);
    Frames(1);
    // The full 40 is there after one frame, so the switch is a cut and not a blend.
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 40);
    wide->SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 85);
}

// A component that eases the lens in LateUpdate, as the game's camera control does.
class LensEaser : public Component {
    ENGINE_COMPONENT(LensEaser)
public:
    VirtualCamera* vcam = nullptr;
    void LateUpdate() override { vcam->setFieldOfView(vcam->fieldOfView() + 1); }
};

TEST_F(CameraTest, ChangesMadeInLateUpdateReachTheCameraTheSameFrame) {
    engine::Node* vnode = Node("vcam");
    auto* vcam = vnode->AddComponent<VirtualCamera>();
    // The pointer must be set before the first frame, because LateUpdate uses it unchecked.
    vnode->AddComponent<LensEaser>()->vcam = vcam;
    Frames(3);
    // 60 plus one for each of three frames. If the lens were copied before LateUpdate, the camera
    // would still show 62.
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 63);
}

// The follow target is the player's position plus the offset: (5, 0, 3) + (0, 14, -10) = (5, 14,
// -7). Moving the player 10 along z moves the target to z = 3, which one damped frame may approach
// but not reach.
TEST_F(CameraTest, FollowKeepsTheOffsetWithDamping) {
    engine::Node* loader = Node("Player");
    loader->setPosition({5, 0, 3});
    engine::Node* vnode = Node("vcam");
    auto* vcam = vnode->AddComponent<VirtualCamera>();
    vcam->setFollow(loader);
    vcam->setFollowOffset({0, 14, -10});
    vcam->setDamping(0.5f);
    Frames(1);
    EXPECT_EQ(vnode->position(), Vector3(5, 14, -7)) << "the first placement jumps to the target";
    EXPECT_EQ(rig->position(), Vector3(5, 14, -7));

    loader->setPosition({5, 0, 13});
    Frames(1);
    const float z = vnode->position().z;
    EXPECT_GT(z, -7.0f);
    EXPECT_LT(z, 3.0f) << "lags behind the target";
    Seconds(5);
    EXPECT_NEAR(vnode->position().z, 3.0f, 1e-3f);
    EXPECT_NEAR(vnode->position().y, 14.0f, 1e-3f);
}
