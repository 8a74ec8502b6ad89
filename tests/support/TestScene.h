#pragma once
// A headless scene for tests: fixed frame time, exceptions rethrown, the in-memory store, scripted
// input, silent audio and recording haptics (each where its library is linked). Steps by frames,
// physics steps or seconds.
#include "platform/core/Core.h"

#include <gtest/gtest.h>
#include <memory>

class TestScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Scene& scene() { return *scene_; }
    engine::Node* Node(std::string name, engine::Node* parent = nullptr) {
        return scene_->CreateNode(std::move(name), parent);
    }

    // Runs n frames of frameTime each.
    void Frames(int n);
    // Runs frames of exactly one physics step each, n times.
    void Steps(int n);
    // Runs frames of frameTime until `seconds` of unscaled time have passed.
    void Seconds(double seconds);

    float frameTime = 1.0f / 60.0f;

private:
    std::unique_ptr<engine::Scene> scene_;
};
