#pragma once
// A sound: mono float samples at a sample rate. Shared: many sources may play one clip.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return rate_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }
    // Seconds.
    float length() const {
        return rate_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(rate_) : 0.0f;
    }

private:
    std::string name_;
    std::vector<float> samples_;
    int rate_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
