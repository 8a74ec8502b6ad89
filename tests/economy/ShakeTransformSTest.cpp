#include "economy/ShakeTransformS.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

using engine::Vector3;

class Shake : public TestScene {
protected:
    ShakeTransformS* Make(float time, float delay) {
        engine::Scene::BuildScope scope(scene());
        engine::Node* n = Node("Shaken");
        n->setPosition(rest);
        auto* shake = n->AddComponent<ShakeTransformS>();
        shake->_time = time;
        shake->_delayBetweenShakes = delay;
        return shake;
    }
    const Vector3 rest{3, 1, -2};
};

TEST_F(Shake, StepsStayWithinTheDistanceAndEndAtTheRestPosition) {
    ShakeTransformS* shake = Make(0.1f, 0.0f);
    shake->Begin();
    int frames = 0;
    while (shake->shaking() && frames < 100) {
        EXPECT_LE(Vector3::Distance(shake->node().position(), rest), shake->_distance + 1e-5f);
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(shake->shaking());
    EXPECT_TRUE(shake->node().position() == rest);
    // One step per frame, each adding its frame's time: 0.1 s of 1/60 s frames takes six or seven
    // steps (float sums land either side of 0.1), and a last frame puts the node back.
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 8);
}

TEST_F(Shake, APauseBetweenStepsSpacesThemOut) {
    ShakeTransformS* shake = Make(0.1f, 0.05f);
    shake->Begin();
    int frames = 0;
    while (shake->shaking() && frames < 200) {
        Frames(1);
        ++frames;
    }
    // Each step adds one frame's time, so the 0.1 s take six steps, 0.05 s (three frames) apart.
    EXPECT_GT(frames, 6 * 2);
    EXPECT_TRUE(shake->node().position() == rest);
}

TEST_F(Shake, ARestartReturnsToTheOriginalRestPositionEvenAfterTheNodeMoved) {
    ShakeTransformS* shake = Make(0.2f, 0.0f);
    shake->node().setPosition({100, 0, 0});
    shake->Begin();
    Frames(3);
    shake->Begin();
    EXPECT_TRUE(shake->shaking());
    Frames(30);
    EXPECT_FALSE(shake->shaking());
    EXPECT_TRUE(shake->node().position() == rest);
}

TEST_F(Shake, ZeroLengthPutsTheNodeBackAtOnce) {
    ShakeTransformS* shake = Make(0.0f, 0.0f);
    shake->node().setPosition({0, 0, 0});
    shake->Begin();
    EXPECT_FALSE(shake->shaking());
    EXPECT_TRUE(shake->node().position() == rest);
}

TEST(ShakeSettings, PauseIsKeptWithinTheShakeLength) {
    ShakeTransformS shake;
    shake._time = 0.05f;
    shake._delayBetweenShakes = 0.1f;
    shake.OnValidate();
    EXPECT_EQ(shake._delayBetweenShakes, 0.05f);
    shake._delayBetweenShakes = 0.01f;
    shake.OnValidate();
    EXPECT_EQ(shake._delayBetweenShakes, 0.01f);
}
