#pragma once
// A level won is celebrated once: a fanfare, a burst of coins onto the counter and a happy buzz.
// It watches the level flow, so it celebrates however the level was won.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/CoinEffectMgr.h"

class LevelCelebration : public engine::Component {
    ENGINE_COMPONENT(LevelCelebration)
public:
    // The HUD's coin burst; none, and the celebration is sound and buzz alone.
    engine::Ref<CoinEffectMgr> burst;

    // Levels celebrated so far.
    int celebrations() const { return celebrations_; }

protected:
    void Update() override;

private:
    bool celebrating_ = false;
    int celebrations_ = 0;
};
