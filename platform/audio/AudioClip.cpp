/*
 * Makes clips that are either complete from the start or filled in later; in both the buffer has
 * its full length at once, and ready_ says how much of it may be played.
 */
#include "platform/audio/AudioClip.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->samples_ = std::move(samples);
    clip->rate_ = sampleRate > 0 ? sampleRate : 1;
    clip->ready_.store(clip->samples_.size(), std::memory_order_release);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateGrowing(std::string name, std::size_t length, int sampleRate) {
    auto clip = Create(std::move(name), std::vector<float>(length, 0.0f), sampleRate);
    // Create marked the silence as ready; this takes it back before anyone else holds the clip.
    clip->ready_.store(0, std::memory_order_release);
    return clip;
}

} // namespace engine
