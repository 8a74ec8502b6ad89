/*
 * Gives each test its own scene and advances it by whole frames.
 */
#include "tests/support/TestScene.h"

#include "platform/core/Time.h"

#if SCRAPYARD_HAS_PLATFORM_STORE
#include "platform/store/Settings.h"
#endif

void TestScene::SetUp() {
#if SCRAPYARD_HAS_PLATFORM_STORE
    engine::Settings::UseMemory();
#endif
    scene_ = std::make_unique<engine::Scene>();
    scene_->rethrowExceptions = true;
}

void TestScene::TearDown() {
    scene_.reset();
}

void TestScene::Frames(int n) {
    for (int i = 0; i < n; ++i) scene_->RunFrame(frameTime);
}

void TestScene::Steps(int n) {
    for (int i = 0; i < n; ++i) scene_->RunFrame(engine::Time::fixedDeltaTime());
}

void TestScene::Seconds(double seconds) {
    // At 1/60 as a float, 1 second divides to just under 60; the added 0.5 keeps the cast from
    // cutting it to 59.
    const int frames = static_cast<int>(seconds / frameTime + 0.5);
    Frames(frames);
}
