#include "ui/LevelCelebration.h"

#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/device/Vibration.h"

void LevelCelebration::Update() {
    if (!LevelManager::loading) {
        celebrating_ = false;
        return;
    }
    if (celebrating_) return;
    celebrating_ = true;
    // A yard chosen from the yard list is on its way too, but nothing was won.
    if (!LevelManager::wonLevel) return;
    ++celebrations_;
    PlayCue(NameManager::SoundFanfare, true);
    HapticCue(engine::Vibration::kSuccess);
    if (CoinEffectMgr* coins = burst.get()) coins->StartEffect();
}
