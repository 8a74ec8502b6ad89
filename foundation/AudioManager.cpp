/*
 * Collects the audio sources active below this node and plays them by node name. Awake keeps each
 * one's volume in baseVolumes_, index for index with audioSources, and Reflash multiplies it by
 * the switches. The switches are cached in fields and written to the settings on each change.
 * Turning sound or music off only takes the volume to zero, so the loops run on unheard.
 */
#include "foundation/AudioManager.h"

#include "foundation/NameManager.h"
#include "foundation/SceneQuery.h"
#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/store/Settings.h"

void AudioManager::Awake() {
    audioSources.clear();
    baseVolumes_.clear();
    for (engine::AudioSource* source : node().GetComponentsInChildren<engine::AudioSource>(true))
        if (ActiveInScene(*source)) {
            audioSources.emplace_back(source);
            // Must be read before the first Reflash, which overwrites the source's volume.
            baseVolumes_.push_back(source->volume());
        }
    // Runs before the first PlaySound, so the sounds below start at the volume the stored switches
    // allow.
    Reflash();
    // Needs an active engine source: PlaySound throws without one, while the loops below are
    // checked first.
    PlaySound(NameManager::SoundEngine, false, false);
    // The music and the yard's air run for the whole game; the switches only turn them down.
    for (const std::string* loop : {&NameManager::SoundMusic, &NameManager::SoundAmbience})
        if (HasSound(*loop)) PlaySound(*loop, false, true);
}

namespace {
// A stored 0 is off and anything else on, so no stored value can be outside what the switch shows.
std::int32_t AsSwitch(std::int32_t value) {
    // This also keeps -1, the mark for not yet read, out of the cached fields: a stored -1 comes
    // out as 1.
    return value == 0 ? 0 : 1;
}
} // namespace

std::int32_t AudioManager::soundSwitch() {
    if (_soundSwitch == -1) _soundSwitch = AsSwitch(engine::Settings::GetInt(NameManager::PreSound, 1));
    return _soundSwitch;
}

void AudioManager::setSoundSwitch(std::int32_t value) {
    _soundSwitch = AsSwitch(value);
    engine::Settings::SetInt(NameManager::PreSound, _soundSwitch);
    Reflash();
}

std::int32_t AudioManager::vibratorSwitch() {
    if (_vibratorSwitch == -1)
        _vibratorSwitch = AsSwitch(engine::Settings::GetInt(NameManager::PreVibrator, 1));
    return _vibratorSwitch;
}

void AudioManager::setVibratorSwitch(std::int32_t value) {
    _vibratorSwitch = AsSwitch(value);
    // No Reflash here, since no volume depends on this switch.
    engine::Settings::SetInt(NameManager::PreVibrator, _vibratorSwitch);
}

std::int32_t AudioManager::musicSwitch() {
    if (_musicSwitch == -1) _musicSwitch = AsSwitch(engine::Settings::GetInt(NameManager::PreMusic, 1));
    return _musicSwitch;
}

void AudioManager::setMusicSwitch(std::int32_t value) {
    _musicSwitch = AsSwitch(value);
    engine::Settings::SetInt(NameManager::PreMusic, _musicSwitch);
    Reflash();
}

bool AudioManager::IsMusic(std::string_view name) {
    return name == NameManager::SoundMusic || name == NameManager::SoundAmbience;
}

void AudioManager::PlaySound(std::string_view name, bool overLap, bool isLoop) {
    for (const engine::Ref<engine::AudioSource>& ref : audioSources) {
        engine::AudioSource* source = ref.get();
        if (!source || source->node().name() != name) continue;
        // With overLap the same source is started again; without it, a source already playing
        // keeps its loop setting too.
        if (!source->isPlaying() || overLap) {
            source->setLoop(isLoop);
            source->Play();
        }
        return;
    }
    throw engine::MissingKey(name);
}

void AudioManager::Reflash() {
    const float volume = soundSwitch() == 1 ? 1.0f : 0.0f;
    // Music needs both switches: with sound 1 and music 0, a loop of base volume 0.6 gets 0 while
    // another sound of base 0.6 keeps 0.6.
    const float music = musicSwitch() == 1 ? volume : 0.0f;
    for (std::size_t i = 0; i < audioSources.size(); ++i)
        if (engine::AudioSource* source = audioSources[i].get())
            source->setVolume((IsMusic(source->node().name()) ? music : volume) *
                              (i < baseVolumes_.size() ? baseVolumes_[i] : 1.0f));
}

bool AudioManager::HasSound(std::string_view name) const {
    for (const engine::Ref<engine::AudioSource>& ref : audioSources)
        if (const engine::AudioSource* source = ref.get(); source && source->node().name() == name)
            return true;
    return false;
}

float AudioManager::BaseVolume(std::string_view name) const {
    for (std::size_t i = 0; i < audioSources.size() && i < baseVolumes_.size(); ++i)
        if (const engine::AudioSource* source = audioSources[i].get();
            source && source->node().name() == name)
            return baseVolumes_[i];
    return 0.0f;
}
