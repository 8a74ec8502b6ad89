/*
 * Gathers what happens during a run and turns it into a JSON report or a line of progress text.
 * RunStats is not told of events: its LateUpdate compares the game's shared counters and record
 * with the values kept from the call before. Crushed cars and cargo are read from the game's
 * static state whenever they are asked for, while collected pieces and milestones build up inside
 * RunStats and depend on LateUpdate being called. RunReportJson and ProgressLine only read these
 * numbers.
 */
#include "app/RunReport.h"

#include "foundation/DataManager.h"
#include "foundation/GameDataJson.h"
#include "foundation/LPoolManager.h"
#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"
#include "vehicle/Attractable.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/LoadCarManager.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

int RunStats::carsCrushed() const {
    // Every crush takes one broken car from a "...Shatter" pool.
    int crushed = 0;
    const std::string& suffix = NameManager::SShatter;
    for (const auto& [name, pool] : LPoolManager::dic) {
        // The size test has to come first: for a name shorter than the suffix the subtraction
        // would wrap around, and compare would throw.
        if (name.size() < suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        crushed += pool->handedOut();
    }
    return crushed;
}

int RunStats::cargo() const {
    return LoadCarManager::carCount;
}

// Times the first of each event by comparing the record with the values kept from the last call.
// Without a record it returns before touching those values, so the next call with one compares
// against the older state.
void RunStats::WatchMilestones() {
    const GameData* data = DataManager::gameData.get();
    if (!data) return;
    const double now = engine::Time::timeAsDouble();
    auto reach = [now](std::optional<double>& milestone, bool reached) {
        // A milestone is set once and keeps its first time, however often the condition holds
        // later.
        if (reached && !milestone) milestone = now;
    };
    // The first call that finds a record only stores its values. A saved game that starts with 500
    // money therefore sets no firstCoin; a rise to 510 on a later call does.
    if (watching_) {
        reach(milestones_.firstCoin, data->money > lastMoney_);
        reach(milestones_.firstUpgrade, data->maxSpeed > lastSpeed_ || data->weight > lastWeight_ ||
                                            data->loadCarCount > lastCapacity_);
    }
    // Once the first crush is known, the test on the left spares the walk over all pools that
    // carsCrushed makes.
    reach(milestones_.firstCrush, !milestones_.firstCrush && carsCrushed() > 0);
    reach(milestones_.firstBridge, CreateBridge::openedThisRun > lastBridgesOpened_);
    // Counts the change from not loading to loading, so a load that lasts many frames adds one
    // entry.
    if (LevelManager::loading && !lastLoading_) milestones_.levelsWon.push_back(now);
    watching_ = true;
    // Stored after all comparisons, as storing earlier would hide the change. Money spent lowers
    // the kept value too, so the next gain is measured from there.
    lastMoney_ = data->money;
    lastCapacity_ = data->loadCarCount;
    lastSpeed_ = data->maxSpeed;
    lastWeight_ = data->weight;
    lastBridgesOpened_ = CreateBridge::openedThisRun;
    lastLoading_ = LevelManager::loading;
}

void RunStats::LateUpdate() {
    // Runs before the early return below, because milestones must be watched even in frames where
    // the cargo count stays the same.
    WatchMilestones();
    engine::Node* p = player.get();
    // Pieces come aboard one count at a time; only a change of the count needs a look.
    if (!p || LoadCarManager::carCount == lastCount_) return;
    lastCount_ = LoadCarManager::carCount;
    for (engine::Node* child : p->children()) {
        if (!child->GetComponent<Attractable>()) continue;
        // Slot and generation together identify a piece: slot 3 with generation 2 gives 3 * 2^32 +
        // 2. A slot used again under another generation counts as a new piece, while one seen
        // before is not counted twice when the count changes again.
        const std::uint64_t key = (std::uint64_t{child->handleSlot()} << 32) | child->handleGeneration();
        if (seen_.insert(key).second) ++piecesCollected_;
    }
}

namespace {

void WriteMilestones(rapidjson::Writer<rapidjson::StringBuffer>& w, const Milestones& m) {
    // Rounds to hundredths of a second: 12.3456 becomes 1234.56, then 1235, then 12.35.
    auto seconds = [&w](double t) { w.Double(std::round(t * 100.0) / 100.0); };
    auto entry = [&](const char* key, const std::optional<double>& t) {
        w.Key(key);
        // A milestone not reached is written as null, so its key is present in every report.
        if (t)
            seconds(*t);
        else
            w.Null();
    };
    w.StartObject();
    entry("firstCrush", m.firstCrush);
    entry("firstCoin", m.firstCoin);
    entry("firstUpgrade", m.firstUpgrade);
    entry("firstBridge", m.firstBridge);
    w.Key("levelsWon");
    w.StartArray();
    for (double t : m.levelsWon) seconds(t);
    w.EndArray();
    w.EndObject();
}

template <class Writer> void WriteTimes(Writer& w, const char* key, const engine::TimeHistogram& times) {
    w.Key(key);
    w.StartObject();
    w.Key("p50");
    w.Double(times.PercentileMs(0.50));
    w.Key("p99");
    w.Double(times.PercentileMs(0.99));
    w.Key("max");
    w.Double(times.maxMs());
    w.EndObject();
}

} // namespace

// The error and save failure counts are passed in as they stand, so the caller has to finish
// saving before asking for the report.
std::string RunReportJson(const engine::LoopStats& stats, const RunStats& runStats, int errors,
                          std::size_t saveFailures, const engine::FrameCosts* costs) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("frames");
    w.Int64(stats.frames);
    w.Key("physicsSteps");
    w.Int64(stats.physicsSteps);
    w.Key("simulatedSeconds");
    w.Double(stats.simulatedSeconds);
    w.Key("wallSeconds");
    w.Double(stats.wallSeconds);
    w.Key("carsCrushed");
    w.Int(runStats.carsCrushed());
    w.Key("piecesCollected");
    w.Int(runStats.piecesCollected());
    w.Key("cargo");
    w.Int(runStats.cargo());
    w.Key("level");
    w.Int(engine::Settings::GetInt(NameManager::PreleveNo, 1));
    w.Key("record");
    if (DataManager::gameData) {
        const std::string record = GameDataJson::Write(*DataManager::gameData);
        // The record is already JSON text and goes in as it is, without quotes or escaping. The
        // writer does not check it, so GameDataJson::Write has to return one complete object.
        w.RawValue(record.c_str(), record.size(), rapidjson::kObjectType);
    } else {
        w.Null();
    }
    w.Key("vehicle");
    w.StartObject();
    // The object is written even when the player is gone; position and yaw are then left out, and
    // speed depends on the record alone.
    if (engine::Node* p = runStats.player.get()) {
        const engine::Vector3 pos = p->position();
        w.Key("position");
        w.StartArray();
        w.Double(pos.x);
        w.Double(pos.y);
        w.Double(pos.z);
        w.EndArray();
        w.Key("yaw");
        w.Double(p->eulerAngles().y);
    }
    if (DataManager::gameData) {
        const std::string speed = DataManager::gameData->speed.ToString();
        w.Key("speed");
        w.String(speed.c_str(), static_cast<rapidjson::SizeType>(speed.size()));
    }
    w.EndObject();
    w.Key("milestones");
    WriteMilestones(w, runStats.milestones());
    w.Key("errors");
    w.Int(errors);
    w.Key("saveFailures");
    w.Uint64(saveFailures);
    if (costs) {
        WriteTimes(w, "frameMs", costs->game);
        // The drawing figures appear only if frames were drawn, so a reader of the report must
        // expect these keys to be absent.
        if (costs->drawnFrames > 0) {
            WriteTimes(w, "drawMs", costs->draw);
            w.Key("drawCalls");
            w.Double(costs->meanDrawCalls());
        }
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string ProgressLine(double simulatedSeconds, double wallSeconds, std::int64_t frames,
                         const RunStats& runStats) {
    char line[160];
    // The average since the start, not the current rate: 6000 frames in 2 seconds give 3000. With
    // no time passed it is 0 rather than a division by zero.
    const double fps = wallSeconds > 0 ? static_cast<double>(frames) / wallSeconds : 0.0;
    // snprintf cuts a line that would not fit the buffer and still ends it with a null.
    std::snprintf(line, sizeof line, "t=%6.1fs  crushed %3d  aboard %3d  collected %4d  %8.0f fps",
                  simulatedSeconds, runStats.carsCrushed(), runStats.cargo(), runStats.piecesCollected(),
                  fps);
    return line;
}
