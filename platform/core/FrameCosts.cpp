#include "platform/core/FrameCosts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
constexpr int kFineBins = 20000;   // one per microsecond, to 20 ms
constexpr int kCoarseBins = 19800; // one per 0.1 ms, from 20 ms to 2 s
constexpr double kFineWidth = 1e-6;
constexpr double kCoarseWidth = 1e-4;
constexpr double kFineEnd = kFineBins * kFineWidth;
} // namespace

#ifdef __EMSCRIPTEN__
namespace {
double lastRead = 0.0;
double handed = -1.0; // none
} // namespace

double LastThreadCpuSeconds() {
    return lastRead;
}

void HandThreadCpuSeconds(double seconds) {
    handed = seconds;
}
#endif

double ThreadCpuSeconds() {
#ifdef __EMSCRIPTEN__
    // The page has no CPU clock. Its own clock read directly: steady_clock would go through
    // clock_gettime and a 64-bit result handed out to JavaScript and back.
    if (handed >= 0.0) {
        lastRead = handed;
        handed = -1.0;
        return lastRead;
    }
    return lastRead = emscripten_get_now() / 1000.0;
#elif defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
#endif
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TimeHistogram::TimeHistogram() : bins_(kFineBins + kCoarseBins + 1, 0) {}

void TimeHistogram::Add(double seconds) {
    seconds = std::max(seconds, 0.0);
    std::size_t bin = 0;
    if (seconds < kFineEnd)
        bin = static_cast<std::size_t>(seconds / kFineWidth);
    else
        bin = std::min(static_cast<std::size_t>(kFineBins) +
                           static_cast<std::size_t>((seconds - kFineEnd) / kCoarseWidth),
                       bins_.size() - 1);
    ++bins_[bin];
    ++count_;
    maxSeconds_ = std::max(maxSeconds_, seconds);
    sumSeconds_ += seconds;
}

void TimeHistogram::Clear() {
    std::fill(bins_.begin(), bins_.end(), 0u);
    count_ = 0;
    maxSeconds_ = 0.0;
    sumSeconds_ = 0.0;
}

double TimeHistogram::PercentileMs(double fraction) const {
    if (count_ == 0) return 0.0;
    // The nearest rank: the smallest time that at least this fraction of frames stay within.
    const auto rank = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::ceil(fraction * static_cast<double>(count_))));
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < bins_.size(); ++i) {
        seen += bins_[i];
        if (seen < rank) continue;
        const auto fine = static_cast<std::size_t>(kFineBins);
        const double mid = i < fine ? (static_cast<double>(i) + 0.5) * kFineWidth
                                    : kFineEnd + (static_cast<double>(i - fine) + 0.5) * kCoarseWidth;
        return std::min(mid, maxSeconds_) * 1000.0;
    }
    return maxMs();
}

void FrameCosts::Clear() {
    game.Clear();
    draw.Clear();
    drawnFrames = 0;
    drawCalls = 0;
}

} // namespace engine
