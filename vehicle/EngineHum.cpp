/*
 * Each frame turns the distance the node has moved into a share of top speed, the share into a
 * target volume, and lets the level drift toward it. That level starts and stops the loop, while
 * the sound switch only affects the volume finally set.
 */
#include "vehicle/EngineHum.h"

#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "vehicle/PlayerController.h"

#include <algorithm>

using engine::Vector3;

void EngineHum::Update() {
    engine::AudioSource* source = Source();
    // Source() returns a cached source without looking at audio_ again, so both are checked.
    if (!source || !audio_) return;
    // The loader is placed, not thrown, so its speed is read off how far it went this frame.
    const GameData* record = DataManager::gameData.get();
    Vector3 step = node().position() - lastPosition_;
    step.y = 0;
    lastPosition_ = node().position();
    const float dt = engine::Time::deltaTime();
    float share = 0.0f;
    if (record && dt > 0.0f) {
        // The floor of 0.1 keeps the division below sound when the top speed is 0, and the clamp
        // makes a sudden jump count as full speed at most.
        const float top = std::max(record->maxSpeed.ToFloat(), 0.1f);
        share = std::clamp(step.magnitude() / dt / top, 0.0f, 1.0f);
    }
    const bool driving = PlayerController::moving || share > 0.05f;
    // At half speed the target is 0.3 + 0.7 * 0.5 = 0.65 of the base volume.
    const float target =
        driving ? audio_->BaseVolume(NameManager::SoundEngine) * (kIdleShare + (1 - kIdleShare) * share)
                : 0.0f;
    // A frame of 1/60 s closes a tenth of the gap; the cap at 1 keeps a frame longer than 1/6 s
    // from overshooting.
    level_ += (target - level_) * std::min(1.0f, dt * kFollowRate);
    if (level_ > 0.002f) {
        if (!source->loop()) source->setLoop(true);
        if (!source->isPlaying()) source->Play();
    } else if (source->isPlaying() && source->loop()) {
        source->Stop();
    }
    source->setVolume(audio_->soundSwitch() == 1 ? level_ : 0.0f);
}

engine::AudioSource* EngineHum::Source() {
    if (engine::AudioSource* s = source_.get()) return s;
    const FuncManager* registry = FuncManager::instance.get();
    if (!registry) return nullptr;
    const auto found = registry->managerDict.find(AudioManager::TypeName);
    audio_ =
        found == registry->managerDict.end() ? nullptr : dynamic_cast<AudioManager*>(found->second.get());
    engine::Node* n = audio_ ? audio_->node().Find(NameManager::SoundEngine) : nullptr;
    source_ = n ? n->GetComponent<engine::AudioSource>() : nullptr;
    return source_.get();
}
