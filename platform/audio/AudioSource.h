#pragma once
// A component that plays a clip. Its playing state and time advance with the frame's unscaled
// time whatever the backend, so they read the same in a silent test as with a sound card.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <vector>

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // Stops a playing clip first.
    void setClip(AudioClipPtr clip);
    // 0..1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnAwake = false;

    bool isPlaying() const { return playing_; }
    // From the clip's start, whether or not it was playing.
    void Play();
    void Stop();
    // Seconds into the clip.
    float time() const { return static_cast<float>(time_); }

    // Moves playback on by `seconds` (the audio system, once a frame).
    void Advance(double seconds);
    static void AdvanceAll(double seconds);
    // Hands every playing source to the current backend from where it stands, so a sound started
    // before the sound card was opened (a looping hum, say) is heard once it is.
    static void ReplayAll();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playing_ = false;
    double time_ = 0.0;
    int voice_;
    static inline std::vector<AudioSource*> enabled_;
    friend struct AudioSourceReset;
};

} // namespace engine
