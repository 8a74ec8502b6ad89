#include "content/Build.h"

#include "foundation/NameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"

using engine::Synth;
using engine::Voice;
using engine::Wave;

namespace content {
namespace {

// A crunch of metal: a low thump under a burst of dark noise.
engine::AudioClipPtr Smash() {
    return Synth::Render("smash", {
                                      Voice{Wave::Noise, 0, 0, 0.6f, 0, {0.002f, 0.05f, 0.4f, 0.12f, 0.2f}, 0.6f},
                                      Voice{Wave::Sine, 120, 45, 0.7f, 0, {0.002f, 0.0f, 1.0f, 0.08f, 0.15f}},
                                  });
}

// A rising two-note chime.
engine::AudioClipPtr Upgrade() {
    return Synth::Render("upgrade", {
                                        Voice{Wave::Triangle, 660, 660, 0.4f, 0.0f, {0.005f, 0.0f, 1.0f, 0.08f, 0.1f}},
                                        Voice{Wave::Triangle, 990, 990, 0.4f, 0.1f, {0.005f, 0.0f, 1.0f, 0.12f, 0.2f}},
                                    });
}

// Bright, short, falling noise.
engine::AudioClipPtr Glassbreak() {
    return Synth::Render("glassbreak", {
                                           Voice{Wave::Noise, 0, 0, 0.5f, 0, {0.001f, 0.03f, 0.3f, 0.05f, 0.15f}, 0.0f},
                                           Voice{Wave::Sine, 3200, 1800, 0.2f, 0, {0.001f, 0.0f, 1.0f, 0.03f, 0.1f}},
                                       });
}

void AddSound(engine::Node& manager, const std::string& name, engine::AudioClipPtr clip, float volume = 1.0f) {
    engine::Node* n = manager.scene().CreateNode(name, &manager);
    auto* source = n->AddComponent<engine::AudioSource>();
    source->setClip(std::move(clip));
    source->setVolume(volume);
}

} // namespace

void AddSounds(engine::Node& audioManager) {
    AddSound(audioManager, NameManager::SoundEngine, Synth::EngineHum(), 0.35f);
    AddSound(audioManager, NameManager::SoundPickup, Synth::Pickup());
    AddSound(audioManager, NameManager::SoundRecycle, Synth::Recycle());
    AddSound(audioManager, NameManager::SoundCoin, Synth::Coin());
    AddSound(audioManager, NameManager::SoundSmash, Smash());
    AddSound(audioManager, NameManager::SoundUpgrade, Upgrade());
    AddSound(audioManager, NameManager::SoundGlassbreak, Glassbreak());
}

} // namespace content
