#pragma once
// What a run did, gathered while it runs and written as one JSON object at the end.
#include "platform/core/Component.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/HeadlessLoop.h"
#include "platform/core/Ref.h"
#include "platform/decimal/Decimal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// The game seconds at which a run first reached each step a newcomer should reach soon; a step not
// reached stays empty.
struct Milestones {
    std::optional<double> firstCrush;
    std::optional<double> firstCoin;
    std::optional<double> firstUpgrade;
    std::optional<double> firstBridge;
    std::vector<double> levelsWon;
};

// Watches the scene for what a player would see: cars crushed, pieces collected, pieces aboard,
// and when the first of each reward came.
class RunStats : public engine::Component {
    ENGINE_COMPONENT(RunStats)
public:
    engine::Ref<engine::Node> player;

    int carsCrushed() const;
    int piecesCollected() const { return piecesCollected_; }
    int cargo() const;
    const Milestones& milestones() const { return milestones_; }

    void LateUpdate() override;

private:
    void WatchMilestones();

    // Handles of pieces that have been aboard: thousands over an hour, each looked up at every
    // piece that comes aboard or leaves.
    std::unordered_set<std::uint64_t> seen_;
    int piecesCollected_ = 0;
    int lastCount_ = 0;
    Milestones milestones_;
    // What the record held at the last look, to see money come in and a loader step bought.
    bool watching_ = false;
    std::int32_t lastMoney_ = 0;
    std::int32_t lastCapacity_ = 0;
    engine::Decimal lastSpeed_;
    engine::Decimal lastWeight_;
    int lastBridgesOpened_ = 0;
    bool lastLoading_ = false;
};

// The report's JSON text. `saveFailures`: changes of the store that could not be written by the
// end of the run. With `costs`, the frames' CPU times (`frameMs`, and `drawMs` and `drawCalls`
// when frames were drawn); without, the report is the same for the same seed on every machine.
std::string RunReportJson(const engine::LoopStats& stats, const RunStats& runStats, int errors,
                          std::size_t saveFailures = 0, const engine::FrameCosts* costs = nullptr);

// One progress line: time, cars crushed, pieces aboard, frame rate.
std::string ProgressLine(double simulatedSeconds, double wallSeconds, std::int64_t frames,
                         const RunStats& runStats);
