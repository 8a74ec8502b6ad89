#pragma once
// What a run did, gathered while it runs and written as one JSON object at the end.
#include "platform/core/Component.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/HeadlessLoop.h"
#include "platform/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Watches the scene for what a player would see: cars crushed, pieces collected, pieces aboard.
class RunStats : public engine::Component {
    ENGINE_COMPONENT(RunStats)
public:
    engine::Ref<engine::Node> player;

    int carsCrushed() const;
    int piecesCollected() const { return piecesCollected_; }
    int cargo() const;

    void LateUpdate() override;

private:
    std::vector<std::uint64_t> seen_; // handles of pieces that have been aboard, sorted
    int piecesCollected_ = 0;
    int lastCount_ = 0;
};

// The report's JSON text. `saveFailures`: changes of the store that could not be written by the
// end of the run. With `costs`, the frames' CPU times (`frameMs`, and `drawMs` and `drawCalls`
// when frames were drawn); without, the report is the same for the same seed on every machine.
std::string RunReportJson(const engine::LoopStats& stats, const RunStats& runStats, int errors,
                          std::size_t saveFailures = 0, const engine::FrameCosts* costs = nullptr);

// One progress line: time, cars crushed, pieces aboard, frame rate.
std::string ProgressLine(double simulatedSeconds, double wallSeconds, std::int64_t frames,
                         const RunStats& runStats);
