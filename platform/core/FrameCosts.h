#pragma once
// What each frame cost the thread that runs it: the CPU time of the game's own work (simulation,
// UI, audio, everything but drawing) and, in frames that draw, of the drawing, with the draw
// calls it made. Thread CPU time, not wall time: a frame that waits for the screen or loses the
// core to another program costs nothing more for it.
#include <cstdint>
#include <vector>

namespace engine {

// Seconds of CPU this thread has used (wall time where the platform keeps no per-thread clock).
double ThreadCpuSeconds();
#ifdef __EMSCRIPTEN__
// What the last ThreadCpuSeconds read, the page's clock at the end of the last frame's work: the
// frame loop paces itself by it rather than read the clock again (each read is a call out to
// JavaScript).
double LastThreadCpuSeconds();
// The page's clock, read by the frame loop moments before the next frame starts: that frame's
// first ThreadCpuSeconds takes it in place of a read of its own.
void HandThreadCpuSeconds(double seconds);
#endif

// Frame times kept as counts per bin, so an hour of frames takes as little room as a minute.
// Bins are a microsecond wide up to 20 ms and a tenth of a millisecond wide up to 2 s; a
// percentile reads to the middle of its bin, the maximum is kept exactly.
class TimeHistogram {
public:
    TimeHistogram();
    void Add(double seconds);
    void Clear();
    std::int64_t count() const { return count_; }
    // Milliseconds; 0 when nothing was added.
    double PercentileMs(double fraction) const;
    double maxMs() const { return maxSeconds_ * 1000.0; }
    double meanMs() const { return count_ > 0 ? sumSeconds_ * 1000.0 / static_cast<double>(count_) : 0.0; }

private:
    std::vector<std::uint32_t> bins_;
    std::int64_t count_ = 0;
    double maxSeconds_ = 0.0;
    double sumSeconds_ = 0.0;
};

struct FrameCosts {
    TimeHistogram game;
    TimeHistogram draw;
    std::int64_t drawnFrames = 0;
    std::int64_t drawCalls = 0;
    double meanDrawCalls() const {
        return drawnFrames > 0 ? static_cast<double>(drawCalls) / static_cast<double>(drawnFrames) : 0.0;
    }
    void Clear();
};

} // namespace engine
