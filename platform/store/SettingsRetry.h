#pragma once
// Retries the store's pending writes at the end of every frame of the scene it lives in.
#include "platform/core/SceneSystem.h"
#include "platform/store/Settings.h"

namespace engine {

class SettingsRetry : public SceneSystem {
public:
    explicit SettingsRetry(Scene&) {}
    void OnEndFrame(Scene&) override { Settings::RetryPending(); }
};

} // namespace engine
