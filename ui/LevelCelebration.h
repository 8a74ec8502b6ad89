#pragma once
// A level won is celebrated once: a fanfare, a burst of coins onto the counter and a happy buzz,
// a reward that grows with the yard, counted onto the money with the burst, and what the yard gave
// on the level-complete panel. It watches the level flow, so it celebrates however the level was
// won. While a yard is played it keeps the yard's tally: the time in it, the coins earned, its cars.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"
#include "ui/CoinEffectMgr.h"

#include <cstdint>

class GoalGuide;

class LevelCelebration : public engine::Component {
    ENGINE_COMPONENT(LevelCelebration)
public:
    // The HUD's coin burst; none, and the celebration is sound and buzz alone.
    engine::Ref<CoinEffectMgr> burst;
    // Counts the yard's cars; found in the scene when not set.
    engine::Ref<GoalGuide> guide;
    // The summary's lines on the level-complete panel: cars crushed, coins earned, time, reward.
    engine::Ref<engine::Text> carsLine, coinsLine, timeLine, rewardLine;
    // Coins for winning yard n: n times this.
    std::int32_t rewardPerYard = 150;

    // Levels celebrated so far.
    int celebrations() const { return celebrations_; }
    // The reward for winning yard `yard`, stopping at the 32-bit limit.
    static std::int32_t Reward(std::int32_t perYard, int yard);

protected:
    void Start() override;
    void Update() override;

private:
    void Tally(std::int32_t money);
    void ShowSummary(std::int32_t reward);

    bool celebrating_ = false;
    int celebrations_ = 0;
    double seconds_ = 0.0;
    std::int64_t earned_ = 0;
    int cars_ = 0;
    std::int32_t lastMoney_ = -1;
};
