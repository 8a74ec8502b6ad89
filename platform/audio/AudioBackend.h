#pragma once
// Where sound goes. Sources talk to the backend by voice number; the silent backend (the
// default) drops everything, while the sources still keep their own playing state and time.
#include "platform/audio/AudioClip.h"

#include <memory>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(int voice, AudioClipPtr clip, double fromSeconds, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    virtual void StopAll() = 0;
};

class SilentAudio : public AudioBackend {
public:
    void Play(int, AudioClipPtr, double, float, bool) override {}
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    void SetLoop(int, bool) override {}
    void StopAll() override {}
};

class Audio {
public:
    // Takes ownership; nullptr restores the silent backend. Kept across scenes.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();
    static bool silent();
    static int NewVoice();
};

} // namespace engine
