/*
 * Lets each source keep its own clock and playing state while the backend makes the sound. Changes
 * go to the backend under the source's voice number, and AudioSystem moves the clocks of the
 * enabled sources on, wrapping or ending them by clip length without asking the backend. Because
 * the clocks are kept here, a new backend can take up each enabled source's sound where it stands.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> slot = std::make_unique<SilentAudio>();
    return slot;
}
int nextVoice = 1;

} // namespace

struct AudioSourceReset {
    static void Reset() {
        AudioSource::enabled_.clear();
        Audio::backend().StopAll();
    }
};

ENGINE_REGISTER_RESET(AudioSource, [] { AudioSourceReset::Reset(); });

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is silenced before it is destroyed, and the replay must come after the swap
    // so that it reaches the new one.
    Slot()->StopAll();
    Slot() = backend ? std::move(backend) : std::make_unique<SilentAudio>();
    AudioSource::ReplayAll();
}
AudioBackend& Audio::backend() {
    return *Slot();
}
bool Audio::silent() {
    return dynamic_cast<SilentAudio*>(Slot().get()) != nullptr;
}
int Audio::NewVoice() {
    return nextVoice++;
}

void AudioSystem::OnInput(Scene&) {
    AudioSource::AdvanceAll(Time::unscaledDeltaTime());
}

AudioSource::AudioSource() : voice_(Audio::NewVoice()) {}

AudioSource::~AudioSource() {
    if (playing_) Audio::backend().Stop(voice_);
}

void AudioSource::setClip(AudioClipPtr clip) {
    // Stopped while the old clip is still set; the new one stays silent until Play is called.
    if (playing_) Stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    // Clamping would let a NaN through, so any value that is not finite becomes silence.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (playing_) Audio::backend().SetVolume(voice_, volume_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (playing_) Audio::backend().SetLoop(voice_, loop_);
}

void AudioSource::Play() {
    time_ = 0.0;
    // With no clip or an empty one the source stays stopped and the backend is not called.
    playing_ = clip_ && clip_->sampleCount() > 0;
    if (playing_) Audio::backend().Play(voice_, clip_, 0.0, volume_, loop_);
}

void AudioSource::Stop() {
    if (playing_) Audio::backend().Stop(voice_);
    playing_ = false;
    time_ = 0.0;
}

void AudioSource::Advance(double seconds) {
    if (!playing_ || !clip_) return;
    time_ += seconds;
    const double length = clip_->length();
    if (time_ < length) return;
    // The remainder carries over: a looping 2 s clip at 1.9 s moved on by 0.3 s stands at 0.2 s.
    if (loop_ && length > 0)
        time_ = std::fmod(time_, length);
    else
        playing_ = false, time_ = 0.0;
}

void AudioSource::ReplayAll() {
    for (const AudioSource* s : enabled_)
        if (s->playing_) Audio::backend().Play(s->voice_, s->clip_, s->time_, s->volume_, s->loop_);
}

void AudioSource::AdvanceAll(double seconds) {
    for (AudioSource* s : enabled_) s->Advance(seconds);
}

void AudioSource::Awake() {
    scene().System<AudioSystem>();
}

void AudioSource::OnEnable() {
    enabled_.push_back(this);
    // A source already started before it was enabled is not started over.
    if (playOnAwake && !playing_) Play();
}

void AudioSource::OnDisable() {
    // Disabling also rewinds, so a source enabled again does not resume where it left off.
    Stop();
    std::erase(enabled_, this);
}

} // namespace engine
