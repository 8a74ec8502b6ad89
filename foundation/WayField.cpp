#include "foundation/WayField.h"

#include <algorithm>
#include <cmath>

using engine::Vector2;

namespace {

constexpr std::uint16_t kFar = 0xffff;
// A step along a row costs 5, a diagonal one 7: near enough the real lengths for the nearest of
// several cars to be the nearest drive, where counting cells would favour the diagonal ones.
constexpr int kStraight = 5, kDiagonal = 7;
// The eight neighbours, as steps from a cell; next_ holds the index of the one a way takes.
constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr bool kAlongRow[8] = {false, true, false, true, true, false, true, false};
constexpr std::uint8_t kRide = 8;
constexpr std::uint8_t kArrived = 9;
// The loader's cell is looked for this far round it, as its own flood would begin.
constexpr float kStandSlack = 2.0f;

} // namespace

int WayField::Start(const WalkMap& map, Vector2 from) const {
    if (!ready() || steps_.size() != map.size()) return -1;
    return map.Nearest(from, kStandSlack, false, passage_);
}

float WayField::Distance(const WalkMap& map, Vector2 from) const {
    const int at = Start(map, from);
    if (at < 0 || steps_[static_cast<std::size_t>(at)] == kFar) return -1.0f;
    return static_cast<float>(steps_[static_cast<std::size_t>(at)]) * map.cell() /
           static_cast<float>(kStraight);
}

int WayField::Label(const WalkMap& map, Vector2 from) const {
    const int at = Start(map, from);
    if (at < 0 || steps_[static_cast<std::size_t>(at)] == kFar) return kNone;
    return labels_[static_cast<std::size_t>(at)];
}

const std::vector<Vector2>& WayField::Way(const WalkMap& map, Vector2 from) const {
    way_.clear();
    int at = Start(map, from);
    if (at < 0 || steps_[static_cast<std::size_t>(at)] == kFar) return way_;
    way_.reserve(static_cast<std::size_t>(steps_[static_cast<std::size_t>(at)]) + 1);
    const int width = map.width_;
    // Each step goes one cell nearer the goal, so the walk ends within the cell's own count.
    while (way_.size() <= map.size()) {
        way_.push_back(map.Centre(at));
        const std::uint8_t next = next_[static_cast<std::size_t>(at)];
        if (next == kArrived) break;
        if (next == kRide) {
            const WalkMap::Cell c = map.cells_[static_cast<std::size_t>(at)];
            const auto& f = map.ferries_[static_cast<std::size_t>((c - WalkMap::kFerry) / 2)];
            at = f.stop[0] == at ? f.stop[1] : f.stop[0];
        } else {
            at += kDy[next] * width + kDx[next];
        }
    }
    std::reverse(way_.begin(), way_.end());
    return way_;
}

void WayBuild::Begin(WayField& field, const WalkMap& map, const WalkMap::Passage& passage,
                     std::span<const WayField::Source> sources) {
    field_ = &field;
    map_ = &map;
    passage_ = passage;
    const std::size_t n = map.size();
    steps_.assign(n, kFar);
    next_.resize(n);
    labels_.resize(n);
    if (maskedMap_ != &map || maskedRevision_ != map.revision() || open_.size() != n ||
        maskedPassage_.openBridges != passage.openBridges || maskedPassage_.ferryAt != passage.ferryAt) {
        maskedMap_ = &map;
        maskedRevision_ = map.revision();
        maskedPassage_ = passage;
        open_.resize(n);
        onWay_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const WalkMap::Cell c = map.cells_[i];
            open_[i] = WalkMap::Passable(c, passage) ? 1 : 0;
            onWay_[i] =
                open_[i] || (c >= WalkMap::kFerry && (c - WalkMap::kFerry) / 2 < WalkMap::kMaxFerries);
        }
    }
    for (auto& bucket : buckets_) bucket.clear();
    queued_ = 0;
    cost_ = 0;
    const int width = map.width_, height = map.height_;
    const float cell = map.cell();
    for (const WayField::Source& s : sources) {
        const int rings = static_cast<int>(std::ceil(s.slack / cell));
        const int cx = static_cast<int>(std::floor((s.at.x - map.min_.x) / cell));
        const int cy = static_cast<int>(std::floor((s.at.y - map.min_.y) / cell));
        for (int y = std::max(0, cy - rings); y <= std::min(height - 1, cy + rings); ++y)
            for (int x = std::max(0, cx - rings); x <= std::min(width - 1, cx + rings); ++x) {
                const auto i = static_cast<std::size_t>(y * width + x);
                if (!open_[i] || steps_[i] != kFar) continue;
                const Vector2 c = map.Centre(static_cast<int>(i));
                const float dx = c.x - s.at.x, dy = c.y - s.at.y;
                // The goal's own cell counts whatever the slack.
                if (dx * dx + dy * dy > s.slack * s.slack && !(x == cx && y == cy)) continue;
                steps_[i] = 0;
                next_[i] = kArrived;
                labels_[i] = static_cast<std::uint16_t>(s.label);
                buckets_[0].push_back(static_cast<int>(i));
                ++queued_;
            }
    }
}

bool WayBuild::Continue(int cells) {
    if (!field_) return true;
    const WalkMap& map = *map_;
    const int width = map.width_, height = map.height_;
    const WalkMap::Cell* const kinds = map.cells_.data();
    const std::uint8_t* const open = open_.data();
    const std::uint8_t* const onWay = onWay_.data();
    std::uint16_t* const steps = steps_.data();
    std::uint8_t* const next = next_.data();
    std::uint16_t* const labels = labels_.data();
    // The neighbour whose step k lands on a cell lies this far from it in the arrays.
    int from[8];
    for (int k = 0; k < 8; ++k) from[k] = -kDy[k] * width - kDx[k];
    // The steps that may lead to the cell looked round: up to eight neighbours and the two ends
    // of a ride, in this order always (on equal costs the first found is the way kept).
    struct Step {
        int from;
        std::uint8_t k;
        int total;
    };
    Step leads[10];
    // The search runs backwards from the goal, over the steps the loader's own flood would take
    // forwards: into a passable cell, or across a raft's deck from a cell of the same raft; a
    // corner cut only where both sides are open; the ride between a raft's two stops.
    for (int done = 0; queued_ > 0 && done < cells;) {
        std::vector<int>& bucket = buckets_[static_cast<std::size_t>(cost_) % kBuckets];
        if (bucket.empty()) {
            ++cost_;
            continue;
        }
        const int at = bucket.back();
        bucket.pop_back();
        --queued_;
        const auto a = static_cast<std::size_t>(at);
        // Queued again since at a lower cost: that one has been looked round already.
        if (steps[a] != cost_) continue;
        ++done;
        const int x = at % width, y = at / width;
        const WalkMap::Cell c = kinds[a];
        const bool openHere = open[a] != 0;
        const int straight = std::min<int>(cost_ + kStraight, kFar - 1);
        const int diagonal = std::min<int>(cost_ + kDiagonal, kFar - 1);
        int count = 0;
        if (openHere && x > 0 && y > 0 && x < width - 1 && y < height - 1) {
            // Away from the map's edges every neighbour is on it, and from an open cell every
            // step onto the way leads here. A corner is cut where both cells beside it are open:
            // those are the neighbours a straight step comes from.
            const bool up = open[a - static_cast<std::size_t>(width)] != 0;
            const bool down = open[a + static_cast<std::size_t>(width)] != 0;
            const bool left = open[a - 1] != 0, right = open[a + 1] != 0;
            // Steps 0-2 come from the row below, 3 and 4 from beside, 5-7 from the row above.
            const bool allowed[8] = {down && right, true,        down && left, true,
                                     true,          up && right, true,         up && left};
            for (std::uint8_t k = 0; k < 8; ++k)
                if (allowed[k]) leads[count++] = {at + from[k], k, kAlongRow[k] ? straight : diagonal};
        } else {
            const bool inside = x > 0 && y > 0 && x < width - 1 && y < height - 1;
            for (std::uint8_t k = 0; k < 8; ++k) {
                const int nx = x - kDx[k], ny = y - kDy[k];
                if (!inside && (nx < 0 || ny < 0 || nx >= width || ny >= height)) continue;
                const int f = at + from[k];
                if (!openHere && kinds[static_cast<std::size_t>(f)] != c) continue;
                const bool isDiagonal = !kAlongRow[k];
                if (isDiagonal && (!open[static_cast<std::size_t>(ny * width + x)] ||
                                   !open[static_cast<std::size_t>(y * width + nx)]))
                    continue;
                leads[count++] = {f, k, isDiagonal ? diagonal : straight};
            }
        }
        if (c >= WalkMap::kFerry && (c - WalkMap::kFerry) / 2 < WalkMap::kMaxFerries) {
            const auto& f = map.ferries_[static_cast<std::size_t>((c - WalkMap::kFerry) / 2)];
            for (int s = 0; s < 2; ++s)
                if (f.stop[s] == at && f.stop[1 - s] >= 0 &&
                    (kinds[static_cast<std::size_t>(f.stop[1 - s])] - WalkMap::kFerry) / 2 ==
                        (c - WalkMap::kFerry) / 2)
                    leads[count++] = {f.stop[1 - s], kRide, straight};
        }
        const std::uint16_t label = labels[a];
        for (int l = 0; l < count; ++l) {
            const Step& step = leads[l];
            const auto i = static_cast<std::size_t>(step.from);
            if (!onWay[i] || step.total >= steps[i]) continue;
            steps[i] = static_cast<std::uint16_t>(step.total);
            next[i] = step.k;
            labels[i] = label;
            buckets_[static_cast<std::size_t>(step.total) % kBuckets].push_back(step.from);
            ++queued_;
        }
    }
    if (queued_ > 0) return false;
    WayField& field = *field_;
    field.steps_.swap(steps_);
    field.next_.swap(next_);
    field.labels_.swap(labels_);
    field.passage_ = passage_;
    field_ = nullptr;
    return true;
}

void WayBuild::Whole() {
    if (map_) Continue(static_cast<int>(map_->size()));
}
