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
    ++celebrations_;
    PlayCue(NameManager::SoundFanfare, true);
    HapticCue(engine::Vibration::kSuccess);
    if (CoinEffectMgr* coins = burst.get()) coins->StartEffect();
}
