#pragma once
// A real scene stepped by RunFrame, so tweens play in the frame's own tween phase.
#include "platform/core/Core.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

class TweenFixture : public ::testing::Test {
protected:
    TweenFixture() {
        scene.rethrowExceptions = true;
        // Most cases read easier on a straight line; the ease cases set their own.
        engine::Tweens::defaultEase = engine::Ease::Linear;
    }

    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) scene.RunFrame(dt);
    }
    engine::Node* MakeNode(const char* name, engine::Node* parent = nullptr) {
        return scene.CreateNode(name, parent);
    }
    engine::TweenRunner& runner() { return scene.System<engine::TweenRunner>(); }

    engine::Scene scene;
};

// Records a node's height as Update and LateUpdate see it.
class HeightProbe : public engine::Component {
    ENGINE_COMPONENT(HeightProbe)
public:
    std::vector<float> inUpdate, inLateUpdate;
    void Update() override { inUpdate.push_back(node().position().y); }
    void LateUpdate() override { inLateUpdate.push_back(node().position().y); }
};

// A component to own callbacks and delayed calls.
class Owner : public engine::Component {
    ENGINE_COMPONENT(Owner)
};
