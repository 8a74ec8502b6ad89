#pragma once
// A sound: mono float samples at a sample rate. Shared: many sources may play one clip.
//
// A clip may also be written after it is shared, front to back (a long synthesised loop, heard
// while the rest of it is still being made): only its first ready() samples are final, and a
// player reads no further; the rest read as silence until then. One writer; any thread may read.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate);
    // `length` samples of silence, none of them ready yet.
    static std::shared_ptr<AudioClip> CreateGrowing(std::string name, std::size_t length, int sampleRate);

    const std::string& name() const { return name_; }
    // Of a growing clip, only the first ready() are final.
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return rate_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }
    // Seconds.
    float length() const {
        return rate_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(rate_) : 0.0f;
    }

    std::size_t ready() const { return ready_.load(std::memory_order_acquire); }
    bool whole() const { return ready() == samples_.size(); }
    // The writer's side of a growing clip: samples from ready() on may be written, then published.
    float* writable() { return samples_.data(); }
    void Publish(std::size_t ready) {
        ready_.store(ready < samples_.size() ? ready : samples_.size(), std::memory_order_release);
    }

private:
    std::string name_;
    std::vector<float> samples_;
    int rate_ = 0;
    std::atomic<std::size_t> ready_{0};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
