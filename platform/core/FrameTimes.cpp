/*
 * Hands out stored runs of equal frame times in order through a cursor that Next moves on.
 */
#include "platform/core/FrameTimes.h"

namespace engine {

void FrameTimes::Add(float seconds, std::uint32_t count) {
    if (count == 0) return;
    runs_.push_back({seconds, count});
    remaining_ += count;
}

bool FrameTimes::Peek(float& seconds) {
    // Passing used-up runs may move the cursor, but Peek itself uses up no frame.
    while (run_ < runs_.size() && usedInRun_ >= runs_[run_].count) {
        ++run_;
        usedInRun_ = 0;
    }
    if (run_ >= runs_.size()) return false;
    seconds = runs_[run_].seconds;
    return true;
}

bool FrameTimes::Next(float& seconds) {
    if (!Peek(seconds)) return false;
    ++usedInRun_;
    --remaining_;
    return true;
}

} // namespace engine
