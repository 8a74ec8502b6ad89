#include "platform/audio/AudioClip.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->samples_ = std::move(samples);
    clip->rate_ = sampleRate > 0 ? sampleRate : 1;
    return clip;
}

} // namespace engine
