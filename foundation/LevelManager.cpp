/*
 * Carries the game from one level to the next and measures the time and coins of the one in play.
 * LevelCompleted records the win and advances the stored number but brings nothing in; LoadLevel
 * reads that number, sinks the current level while Update builds the next, and BringIn completes
 * it, moves it up and starts its cars. `loading`, raised by a win or by PlayLevel, is lowered in
 * Arrived, and until then further wins and choices are refused.
 */
#include "foundation/LevelManager.h"

#include "foundation/BridgeRotate.h"
#include "foundation/DataManager.h"
#include "foundation/LevelInit.h"
#include "foundation/NameManager.h"
#include "foundation/YardRecord.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"
#include "platform/tween/Tweens.h"

#include <limits>
#include <string>

ENGINE_REGISTER_RESET(LevelManager, [] {
    LevelManager::loading = false;
    LevelManager::wonLevel = false;
    LevelManager::yardSeconds = 0;
    LevelManager::yardCoins = 0;
    LevelManager::onLevelCompleted = nullptr;
    LevelManager::onLevelShown = nullptr;
});

namespace {
// Height a level sinks to on its way out of view.
constexpr float kSunkHeight = -12.0f;
} // namespace

int LevelManager::leveNo() {
    return engine::Settings::GetInt(NameManager::PreleveNo, 1);
}

void LevelManager::setLeveNo(int value) {
    engine::Settings::SetInt(NameManager::PreleveNo, value);
}

void LevelManager::Start() {
    setLeveNo(firstLevel);
    yardSeconds = 0;
    yardCoins = 0;
}

void LevelManager::Update() {
    // One piece of the next level a frame: the sinking level's frames are otherwise idle.
    if (buildJob_ && building_ && buildJob_()) buildJob_ = nullptr;
    // The clock runs while the yard is there to play, not while the next one is on its way.
    if (!loading) yardSeconds += engine::Time::deltaTime();
    const GameData* record = DataManager::gameData.get();
    if (!record) return;
    // Only rises count: money going 100, 150, 120, 130 adds 50 and 10. The first reading just sets
    // the baseline, so the balance already held is not counted as earned.
    if (moneySeen_ && record->money > lastMoney_) yardCoins += record->money - lastMoney_;
    lastMoney_ = record->money;
    moneySeen_ = true;
}

int LevelManager::levelCount() const {
    return madeLevel ? std::numeric_limits<int>::max() : static_cast<int>(levels.size());
}

engine::Template LevelManager::LevelTemplate(int number) const {
    // With 5 entries, number 5 takes levels[4], while 6 goes to madeLevel or, without it, throws.
    if (number >= 1 && number <= static_cast<int>(levels.size()))
        return levels[static_cast<std::size_t>(number - 1)];
    if (number >= 1 && madeLevel) return madeLevel(number);
    throw engine::MissingKey("level " + std::to_string(number));
}

void LevelManager::LevelCompleted() {
    if (loading) return;
    // Raised before anything else, because LevelGoal can call again on every trigger contact.
    loading = true;
    wonLevel = true;
    const int won = leveNo();
    const YardResult result = YardRecord::Win(won, {yardSeconds, yardCoins});
    // Runs before the number advances, so leveNo() inside the callback still gives the level just
    // won.
    if (onLevelCompleted) onLevelCompleted(result);
    // Level numbers stay far below the limit: each one is a level the player has won.
    setLeveNo(won + 1);
}

bool LevelManager::PlayLevel(int number) {
    if (loading || number < 1 || number > levelCount()) return false;
    loading = true;
    wonLevel = false;
    setLeveNo(number);
    LoadLevel();
    return true;
}

void LevelManager::LoadLevel() {
    int n = leveNo();
    const int count = levelCount();
    // With 5 levels and no madeLevel, winning the fifth stores 6, which is brought back to 5 here.
    if (n > count) {
        n = count;
        setLeveNo(n);
    }
    const std::string number = std::to_string(n);
    if (onLevelShown) onLevelShown(n);
    engine::Log::Info("leveNo" + number);

    engine::Node* current = currentLevel.get();
    if (!current) {
        BringIn();
        return;
    }
    lastLevel = current;
    // A copy still being built from an earlier call is dropped before its reference is
    // overwritten.
    if (engine::Node* unfinished = building_.get()) scene().Destroy(unfinished);
    building_ = scene().BeginInstantiate(LevelTemplate(n), levelParent.get(), buildJob_);
    engine::Tweens::MoveY(*current, kSunkHeight, hideTime)
        ->OnComplete([this] {
            // Out of view for good: destroyed, so a long session does not pile up old levels.
            if (engine::Node* last = lastLevel.get()) scene().Destroy(last);
        })
        ->SetLink(this);
    engine::DelayedCalls::After(*this, hideTime, [this] {
        engine::Log::Info("leveNo" + std::to_string(leveNo()));
        BringIn();
    });
}

void LevelManager::BringIn() {
    engine::Node* level = building_.get();
    // Whatever is left of a begun build is completed at once; with none begun, as for the first
    // level, the template is copied whole.
    if (level)
        scene().FinishInstantiate(level, buildJob_);
    else
        level = scene().Instantiate(LevelTemplate(leveNo()), levelParent.get());
    building_ = nullptr;
    buildJob_ = nullptr;
    currentLevel = level;
    engine::Tweens::MoveY(*level, 0.0f, showTime)->OnComplete([this] { Arrived(); })->SetLink(this);
    auto* init = level->GetComponent<LevelInit>();
    if (!init) throw engine::MissingObject("LevelInit on " + level->name());
    init->CreateCars();
}

void LevelManager::Arrived() {
    loading = false;
    // Update adds coins even during loading, so those gained on the way are cleared here along
    // with the old level's totals.
    yardSeconds = 0;
    yardCoins = 0;
    BridgeRotate* bridge = BridgeRotate::Instance();
    if (!bridge) throw engine::MissingObject("BridgeRotate");
    bridge->TurnDown();
}
