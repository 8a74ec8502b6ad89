/*
 * Polls the loading flag each frame. While it is off, Tally gathers the yard's time, earnings and
 * car count; on the first frame it is on, a won level gets its fanfare, reward, summary and coin
 * burst. The celebrating_ latch keeps that to once per load. The tally is cleared only when
 * loading ends, because the summary still needs it.
 */
#include "ui/LevelCelebration.h"

#include "foundation/DataManager.h"
#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/Vibration.h"
#include "ui/GoalGuide.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

std::int32_t LevelCelebration::Reward(std::int32_t perYard, int yard) {
    // Multiplied in 64 bits so the product can be capped rather than overflow. A yard below 1 pays
    // as yard 1.
    const std::int64_t reward = std::int64_t{perYard} * std::max(yard, 1);
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(reward, std::numeric_limits<std::int32_t>::max()));
}

void LevelCelebration::Start() {
    // The guide is built after the level flow.
    if (!guide) guide = scene().FindObjectOfType<GoalGuide>();
}

void LevelCelebration::Update() {
    const GameData* record = DataManager::gameData.get();
    const std::int32_t money = record ? record->money : 0;
    if (!LevelManager::loading) {
        if (celebrating_) {
            // The next yard is in: its tally starts afresh.
            celebrating_ = false;
            seconds_ = 0.0;
            earned_ = 0;
            cars_ = 0;
        }
        Tally(money);
        return;
    }
    if (celebrating_) {
        // Keeps the baseline current, so money that changes during loading is not counted as
        // earned in the next yard.
        lastMoney_ = money;
        return;
    }
    celebrating_ = true;
    // A yard chosen from the yard list is on its way too, but nothing was won.
    if (!LevelManager::wonLevel) return;
    ++celebrations_;
    PlayCue(NameManager::SoundFanfare, true);
    HapticCue(engine::Vibration::kSuccess);
    // The level number has already moved on to the next yard.
    const std::int32_t reward = Reward(rewardPerYard, LevelManager::leveNo() - 1);
    if (DataManager::gameData) {
        DataManager::gameData->AddMoney(reward);
        DataManager::UpdateCarData(DataManager::gameData);
    }
    // Read again after the payment, so the reward itself is not taken for earnings.
    lastMoney_ = DataManager::gameData ? DataManager::gameData->money : money;
    ShowSummary(reward);
    if (CoinEffectMgr* coins = burst.get()) coins->StartEffect();
}

void LevelCelebration::Tally(std::int32_t money) {
    seconds_ += engine::Time::deltaTime();
    // Only rises count: money going 200, 150, 180 adds 30.
    if (lastMoney_ >= 0 && money > lastMoney_) earned_ += money - lastMoney_;
    lastMoney_ = money;
    // The count left falls as cars go, so its highest value stands for the yard's total.
    if (const GoalGuide* g = guide.get(); g && g->goal() != Goal::None)
        cars_ = std::max(cars_, g->view().carsReachable + g->view().carsBeyondBridge);
}

void LevelCelebration::ShowSummary(std::int32_t reward) {
    const auto set = [](const engine::Ref<engine::Text>& line, const std::string& text) {
        if (engine::Text* t = line.get()) t->setText(text);
    };
    // Part seconds are dropped: 125.9 shows as "2:05".
    const auto whole = static_cast<long long>(seconds_);
    char time[32];
    std::snprintf(time, sizeof time, "Time %lld:%02lld", whole / 60, whole % 60);
    set(carsLine, "Cars crushed " + std::to_string(cars_));
    set(coinsLine, "Coins earned " + std::to_string(earned_));
    set(timeLine, time);
    set(rewardLine, "Reward +" + std::to_string(reward));
}
