/*
 * Checks which requests made through VibratorManager's static calls end up as vibrations, by
 * counting what Vibration has recorded. One test follows the spacing between requests over frames
 * of fixed length; the other puts a flag in the settings before the manager is added.
 */
#include "foundation/VibratorManager.h"
#include "tests/support/TestScene.h"

#include "platform/device/Vibration.h"
#include "platform/store/Settings.h"

using engine::Vibration;
using engine::VibrationRequest;

namespace {

class VibratorTests : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        Vibration::SetBackend(nullptr);
        // The frame counts below rest on this length: two frames stay inside the spacing, three
        // make 0.06 s and pass it.
        frameTime = 0.02f;
    }
    void Wake() { Node("Haptics")->AddComponent<VibratorManager>(); }
    static std::size_t Felt() { return Vibration::recorded().size(); }
};

} // namespace

TEST_F(VibratorTests, RequestsCloserThanTheSpacingGiveOneVibration) {
    Wake();
    VibratorManager::UpdateTrigger(1, 1.25f);
    VibratorManager::UpdateTrigger(1, 1.25f);
    EXPECT_EQ(Felt(), 1u);
    Frames(2); // 0.04 s of the 0.05 s spacing
    VibratorManager::UpdateTrigger(2, 1.25f);
    EXPECT_EQ(Felt(), 1u);
    Frames(1);
    // Accepted although a request was refused one frame ago, so refused requests do not restart
    // the spacing. The next line is refused although its type differs: both types share one
    // spacing.
    VibratorManager::UpdateTrigger(2, 1.25f);
    VibratorManager::UpdateTrigger(1, 1.25f);
    ASSERT_EQ(Felt(), 2u);
    // The two impacts the game uses, as tuned for it.
    EXPECT_EQ(Vibration::recorded()[0], (VibrationRequest{1, 0.020f, 40}));
    EXPECT_EQ(Vibration::recorded()[1], (VibrationRequest{2, 0.040f, 120}));
}

TEST_F(VibratorTests, TheStoredEnableFlagDecidesWhetherAnythingIsFelt) {
    struct Case {
        int stored; // -1: nothing stored
        bool enabled;
    };
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.stored);
        engine::Scene run;
        engine::Settings::DeleteAll();
        Vibration::ClearRecorded();
        if (c.stored >= 0) engine::Settings::SetInt("VibratorEnable", c.stored);
        VibratorManager::Trigger(1); // before any manager has woken: never felt
        EXPECT_EQ(Felt(), 0u);
        run.CreateNode("Haptics")->AddComponent<VibratorManager>();
        EXPECT_EQ(VibratorManager::VibratorEnable(), c.enabled);
        // Waking also writes the flag back as 0 or 1: nothing stored becomes 1, and 2 becomes 0.
        EXPECT_EQ(engine::Settings::GetInt("VibratorEnable", -1), c.enabled ? 1 : 0);
        VibratorManager::Trigger(1);
        EXPECT_EQ(Felt(), c.enabled ? 1u : 0u);
    }
}
