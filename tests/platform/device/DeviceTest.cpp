/*
 * Checks that requests for vibration, screen captures and analytics are only recorded, so a test
 * can read back what was asked for. The records are static and outlive a single call, so both
 * tests depend on starting from a clean state.
 */
#include "platform/device/Analytics.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/Vibration.h"
#include "tests/support/TestScene.h"

using namespace engine;

namespace {

using DeviceTest = TestScene;

TEST_F(DeviceTest, VibrationRequestsAreRecordedWithTheirKinds) {
    Vibration::Vibrate(Vibration::kLight, 0.02f, 40);
    Vibration::Vibrate(Vibration::kMedium, 0.04f, 120);
    Vibration::Vibrate(Vibration::kFailure); // the kind's own pulse
    Vibration::Vibrate(7, 0.1f, 100);        // not a kind: dropped
    Vibration::Vibrate(3, 9.0f, 999);        // kept within range
    // The third entry is compared with DefaultPulse(6) because the call gave only a kind. The last
    // shows the upper limits: 9.0 becomes 5.0 and 999 becomes 255.
    const std::vector<VibrationRequest> expected = {
        {1, 0.02f, 40}, {2, 0.04f, 120}, Vibration::DefaultPulse(6), {3, 5.0f, 255}};
    EXPECT_EQ(Vibration::recorded(), expected);

    // What a new scene does: it starts with no requests.
    StaticState::ResetAll();
    EXPECT_TRUE(Vibration::recorded().empty());
}

TEST_F(DeviceTest, CaptureRequestsQueueUntilTakenAndAnalyticsOnlyRemembers) {
    ScreenCapture::Request("shots/a.png");
    ScreenCapture::Request("shots/b.png");
    EXPECT_EQ(ScreenCapture::TakePending(),
              (std::vector<std::filesystem::path>{"shots/a.png", "shots/b.png"}));
    // Taking the requests also empties the queue, so each path is handed out once.
    EXPECT_TRUE(ScreenCapture::TakePending().empty());

    EXPECT_FALSE(Analytics::initialized());
    Analytics::Initialize();
    Analytics::Initialize();
    EXPECT_TRUE(Analytics::initialized());
    // Repeated starts are counted, not merged into one.
    EXPECT_EQ(Analytics::startCount(), 2);
}

} // namespace
