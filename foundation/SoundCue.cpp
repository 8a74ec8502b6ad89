/*
 * Plays a named sound through the audio manager registered with FuncManager, and hands haptic
 * pulses to VibratorManager.
 */
#include "foundation/SoundCue.h"

#include "foundation/AudioManager.h"
#include "foundation/FuncManager.h"
#include "foundation/VibratorManager.h"

void PlayCue(std::string_view name, bool overLap) {
    const FuncManager* registry = FuncManager::instance.get();
    if (!registry) return;
    const auto found = registry->managerDict.find(AudioManager::TypeName);
    if (found == registry->managerDict.end()) return;
    // An entry of another type casts to null and the cue stays silent.
    auto* audio = dynamic_cast<AudioManager*>(found->second.get());
    if (audio && audio->HasSound(name)) audio->PlaySound(name, overLap, false);
}

void HapticCue(int kind) {
    VibratorManager::Trigger(kind);
}
