
#include "content/Sounds.h"

#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthesisedClip.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "vehicle/EngineHum.h"

#include <memory>
#include <string>
#include <vector>

using engine::Synth;
using engine::Voice;
using engine::Wave;

namespace content {
namespace {

// A crunch of metal: a low thump under a burst of dark noise.
engine::AudioClipPtr Smash() {
    return Synth::Render("smash",
                         {
                             Voice{Wave::Noise, 0, 0, 0.6f, 0, {0.002f, 0.05f, 0.4f, 0.12f, 0.2f}, 0.6f},
                             Voice{Wave::Sine, 120, 45, 0.7f, 0, {0.002f, 0.0f, 1.0f, 0.08f, 0.15f}},
                         });
}

// A rising two-note chime.
engine::AudioClipPtr Upgrade() {
    return Synth::Render("upgrade",
                         {
                             Voice{Wave::Triangle, 660, 660, 0.4f, 0.0f, {0.005f, 0.0f, 1.0f, 0.08f, 0.1f}},
                             Voice{Wave::Triangle, 990, 990, 0.4f, 0.1f, {0.005f, 0.0f, 1.0f, 0.12f, 0.2f}},
                         });
}

// The break: a round pop with a bright, short, falling rattle after it.
engine::AudioClipPtr Glassbreak() {
    return Synth::Render(
        "glassbreak", {
                          Voice{Wave::Sine, 420, 140, 0.6f, 0, {0.001f, 0.0f, 1.0f, 0.03f, 0.06f}},
                          Voice{Wave::Noise, 0, 0, 0.35f, 0.02f, {0.001f, 0.03f, 0.3f, 0.05f, 0.15f}, 0.0f},
                          Voice{Wave::Sine, 3200, 1800, 0.15f, 0.02f, {0.001f, 0.0f, 1.0f, 0.03f, 0.1f}},
                      });
}

// Unloading: airy noise swelling and falling away.
engine::AudioClipPtr Whoosh() {
    return Synth::Render("whoosh",
                         {
                             Voice{Wave::Noise, 0, 0, 0.45f, 0, {0.12f, 0.0f, 1.0f, 0.02f, 0.22f}, 0.75f},
                             Voice{Wave::Sine, 300, 160, 0.12f, 0, {0.1f, 0.0f, 1.0f, 0.02f, 0.2f}},
                         });
}

// Coins arriving: a light, high tick, quiet enough to run in a stream.
engine::AudioClipPtr CoinTick() {
    return Synth::Render("coin",
                         {
                             Voice{Wave::Triangle, 2093, 2093, 0.16f, 0, {0.001f, 0.02f, 0.4f, 0.0f, 0.04f}},
                             Voice{Wave::Sine, 3136, 3136, 0.06f, 0.01f, {0.001f, 0.02f, 0.3f, 0.0f, 0.03f}},
                         });
}

// Selling: the drawer's clunk and its bell.
engine::AudioClipPtr Register() {
    return Synth::Render("register",
                         {
                             Voice{Wave::Noise, 0, 0, 0.35f, 0, {0.001f, 0.04f, 0.2f, 0.0f, 0.05f}, 0.6f},
                             Voice{Wave::Square, 140, 90, 0.18f, 0, {0.001f, 0.03f, 0.3f, 0.0f, 0.05f}},
                             Voice{Wave::Sine, 2637, 2637, 0.3f, 0.07f, {0.001f, 0.05f, 0.5f, 0.05f, 0.3f}},
                             Voice{Wave::Sine, 3520, 3520, 0.15f, 0.07f, {0.001f, 0.05f, 0.4f, 0.05f, 0.25f}},
                         });
}

// A refused tap: a dull, low buzz.
engine::AudioClipPtr Refuse() {
    return Synth::Render("refuse",
                         {
                             Voice{Wave::Square, 110, 100, 0.25f, 0, {0.005f, 0.0f, 1.0f, 0.16f, 0.05f}},
                             Voice{Wave::Saw, 116, 104, 0.15f, 0, {0.005f, 0.0f, 1.0f, 0.16f, 0.05f}},
                         });
}

// The bridge coming down: a rumble under a rising call.
engine::AudioClipPtr BridgeOpen() {
    return Synth::Render("bridge",
                         {
                             Voice{Wave::Noise, 0, 0, 0.35f, 0, {0.05f, 0.1f, 0.6f, 0.4f, 0.3f}, 0.9f},
                             Voice{Wave::Triangle, 392, 392, 0.3f, 0.0f, {0.005f, 0.0f, 1.0f, 0.12f, 0.05f}},
                             Voice{Wave::Triangle, 523, 523, 0.3f, 0.15f, {0.005f, 0.0f, 1.0f, 0.12f, 0.05f}},
                             Voice{Wave::Triangle, 659, 659, 0.3f, 0.3f, {0.005f, 0.0f, 1.0f, 0.25f, 0.2f}},
                         });
}

// A level won: a rising run to a held chord.
engine::AudioClipPtr Fanfare() {
    std::vector<Voice> voices;
    const float run[] = {523.25f, 659.25f, 783.99f};
    for (int i = 0; i < 3; ++i)
        voices.push_back({Wave::Square,
                          run[i],
                          run[i],
                          0.16f,
                          0.12f * static_cast<float>(i),
                          {0.005f, 0.02f, 0.7f, 0.07f, 0.03f}});
    for (float hz : {523.25f, 659.25f, 783.99f, 1046.5f})
        voices.push_back({Wave::Triangle, hz, hz, 0.2f, 0.38f, {0.01f, 0.1f, 0.6f, 0.5f, 0.4f}});
    return Synth::Render("fanfare", voices);
}

// The music: a slow, soft loop of four chords played twice, the second time with a gentle
// melody over it; pads that swell and fade, a round bass and a few bell-like notes, so that it
// sits under the yard's sounds and does not tire over an hour. Every voice ends inside the loop,
// so it joins up without a click.
std::vector<Voice> MusicVoices() {
    constexpr float kBar = 4.0f;
    // C major, A minor, F major, G major; each chord's notes and its bass.
    const float chords[4][4] = {{261.63f, 329.63f, 392.00f, 130.81f},
                                {220.00f, 261.63f, 329.63f, 110.00f},
                                {174.61f, 220.00f, 261.63f, 87.31f},
                                {196.00f, 246.94f, 293.66f, 98.00f}};
    // Pentatonic steps over each chord for the second time round; 0 is a rest.
    const float melody[4][8] = {{523.25f, 0, 659.25f, 587.33f, 523.25f, 0, 392.00f, 0},
                                {440.00f, 0, 523.25f, 0, 659.25f, 587.33f, 0, 0},
                                {349.23f, 440.00f, 0, 523.25f, 0, 440.00f, 0, 0},
                                {392.00f, 0, 493.88f, 587.33f, 0, 493.88f, 392.00f, 0}};
    std::vector<Voice> voices;
    for (int round = 0; round < 2; ++round)
        for (int c = 0; c < 4; ++c) {
            const float at = kBar * static_cast<float>(round * 4 + c);
            for (int n = 0; n < 3; ++n)
                voices.push_back(
                    {Wave::Triangle, chords[c][n], chords[c][n], 0.07f, at, {1.2f, 0.0f, 1.0f, 1.6f, 1.2f}});
            voices.push_back(
                {Wave::Sine, chords[c][3], chords[c][3], 0.16f, at, {0.05f, 0.6f, 0.7f, 2.35f, 1.0f}});
            if (round == 0) continue;
            for (int step = 0; step < 8; ++step)
                if (const float hz = melody[c][step]; hz > 0)
                    voices.push_back({Wave::Sine,
                                      hz,
                                      hz,
                                      0.07f,
                                      at + 0.5f * static_cast<float>(step),
                                      {0.01f, 0.15f, 0.4f, 0.1f, 0.6f}});
        }
    return voices;
}

engine::AudioClipPtr MusicLoop() {
    static const engine::AudioClipPtr clip = Synth::Render("music", MusicVoices());
    return clip;
}

// The yard's air: a soft wind rising and falling in overlapping gusts, and now and then a bird far
// off. Quiet on purpose: it is there so that standing still is not silence.
std::vector<Voice> AmbienceVoices() {
    constexpr float kLoop = 24.0f;
    std::vector<Voice> voices;
    voices.push_back({Wave::Noise, 0, 0, 0.10f, 0, {0.0f, 0.0f, 1.0f, kLoop, 0.0f}, 0.985f});
    for (int i = 0; i < 5; ++i)
        voices.push_back(
            {Wave::Noise, 0, 0, 0.08f, 4.0f * static_cast<float>(i), {3.0f, 0.0f, 1.0f, 2.0f, 3.0f}, 0.97f});
    for (const float at : {2.5f, 2.75f, 11.0f, 17.2f, 17.4f, 17.6f})
        voices.push_back({Wave::Sine, 2900, 3500, 0.025f, at, {0.01f, 0.0f, 1.0f, 0.05f, 0.08f}});
    return voices;
}

engine::AudioClipPtr Ambience() {
    static const engine::AudioClipPtr clip = Synth::Render("ambience", AmbienceVoices());
    return clip;
}

engine::AudioSource* AddSound(engine::Node& manager, const std::string& name, float volume) {
    engine::Node* n = manager.scene().CreateNode(name, &manager);
    auto* source = n->AddComponent<engine::AudioSource>();
    source->setVolume(volume);
    return source;
}

} // namespace

void AddEngineHum(engine::Node& player) {
    player.AddComponent<EngineHum>();
}

void AddClickSounds(engine::Node& uiRoot) {
    // The buy buttons have their own chime and buzz; every other button clicks (the next-level
    // button clicks where the level flow builds it).
    for (const std::string* name : {&NameManager::UISettingBtn, &NameManager::UISound, &NameManager::UIMusic,
                                    &NameManager::UIVibrator, &NameManager::UICloseBtn})
        for (engine::Button* button : uiRoot.GetComponentsInChildren<engine::Button>(true))
            if (button->node().name() == *name) button->AddListener([] { PlayCue(NameManager::SoundClick); });
}

// Loudness is set per sound: the frequent ones (pickups, coins, whooshes) sit well below the rare
// ones (a purchase, the bridge, a level won), so a busy yard never piles up into a roar.
std::span<const GameSound> GameSounds() {
    static const GameSound sounds[] = {
        {NameManager::SoundEngine, &Synth::EngineHum, 0.35f},
        {NameManager::SoundPickup, &Synth::Pickup, 0.35f},
        {NameManager::SoundRecycle, &Synth::Recycle, 0.5f},
        {NameManager::SoundCoin, &CoinTick, 0.6f},
        {NameManager::SoundSmash, &Smash, 0.55f},
        {NameManager::SoundUpgrade, &Upgrade, 0.8f},
        {NameManager::SoundGlassbreak, &Glassbreak, 0.6f},
        {NameManager::SoundWhoosh, &Whoosh, 0.45f},
        {NameManager::SoundRegister, &Register, 0.6f},
        {NameManager::SoundRefuse, &Refuse, 0.7f},
        {NameManager::SoundClick, &Synth::Click, 0.6f},
        {NameManager::SoundBridge, &BridgeOpen, 0.8f},
        {NameManager::SoundFanfare, &Fanfare, 0.8f},
        {NameManager::SoundMusic, &MusicLoop, 0.3f, &MusicVoices, "music"},
        {NameManager::SoundAmbience, &Ambience, 0.35f, &AmbienceVoices, "ambience"},
    };
    return sounds;
}

void AddSounds(engine::Node& audioManager) {
    for (const GameSound& sound : GameSounds()) {
        engine::AudioSource* source = AddSound(audioManager, sound.name, sound.volume);
        if (sound.voices)
            source->node().AddComponent<engine::SynthesisedClip>()->Begin(
                std::make_unique<engine::SynthJob>(sound.clipName, sound.voices()));
        else
            source->setClip(sound.make());
    }
}

} // namespace content
