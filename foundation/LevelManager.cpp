#include "foundation/LevelManager.h"

#include "foundation/BridgeRotate.h"
#include "foundation/LevelInit.h"
#include "foundation/NameManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"
#include "platform/tween/Tweens.h"

#include <string>

ENGINE_REGISTER_RESET(LevelManager, [] {
    LevelManager::loading = false;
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
    setLeveNo(1);
}

void LevelManager::LevelCompleted() {
    if (loading) return;
    loading = true;
    if (onLevelCompleted) onLevelCompleted();
    // Level numbers stay far below the limit: each one is a level the player has won.
    setLeveNo(leveNo() + 1);
}

void LevelManager::LoadLevel() {
    int n = leveNo();
    const int count = static_cast<int>(levels.size());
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
    const int n = leveNo();
    if (n < 1 || n > static_cast<int>(levels.size())) throw engine::MissingKey("level " + std::to_string(n));
    engine::Node* level = scene().Instantiate(levels[static_cast<std::size_t>(n - 1)], levelParent.get());
    currentLevel = level;
    engine::Tweens::MoveY(*level, 0.0f, showTime)->OnComplete([this] { Arrived(); })->SetLink(this);
    auto* init = level->GetComponent<LevelInit>();
    if (!init) throw engine::MissingObject("LevelInit on " + level->name());
    init->CreateCars();
}

void LevelManager::Arrived() {
    loading = false;
    BridgeRotate* bridge = BridgeRotate::Instance();
    if (!bridge) throw engine::MissingObject("BridgeRotate");
    bridge->TurnDown();
}
