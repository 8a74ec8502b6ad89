#pragma once
// Frame times given in advance, as a recorded session had them, handed to a loop one frame at a
// time so that a replay steps the same frames however its own machine paces them.
#include <cstdint>
#include <vector>

namespace engine {

class FrameTimes {
public:
    // `count` frames of `seconds` each, after those added before.
    void Add(float seconds, std::uint32_t count);
    // The next frame's time; false when every frame has been handed out.
    bool Next(float& seconds);
    // The time Next would give, without handing it out.
    bool Peek(float& seconds);
    std::uint64_t remaining() const { return remaining_; }
    bool empty() const { return runs_.empty(); }

private:
    struct Run {
        float seconds;
        std::uint32_t count;
    };
    std::vector<Run> runs_;
    std::size_t run_ = 0;
    std::uint32_t usedInRun_ = 0;
    std::uint64_t remaining_ = 0;
};

} // namespace engine
