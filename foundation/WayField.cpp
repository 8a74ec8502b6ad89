#include "foundation/WayField.h"

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Vector2;

namespace {

constexpr std::uint16_t kFar = 0xffff;
// A step along a row costs 5, a diagonal one 7: near enough the real lengths for the nearest of
// several cars to be the nearest drive, where counting cells would favour the diagonal ones.
constexpr int kStraight = 5, kDiagonal = 7;
// The eight neighbours, as steps from a cell; next_ holds the index of the one a way takes.
constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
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

void WayBuild::Mask(const WalkMap& map, const WalkMap::Passage& passage) {
    const std::size_t n = map.size();
    if (maskedMap_ == &map && maskedRevision_ == map.revision() && open_.size() == n &&
        maskedPassage_.openBridges == passage.openBridges && maskedPassage_.ferryAt == passage.ferryAt)
        return;
    maskedMap_ = &map;
    maskedRevision_ = map.revision();
    maskedPassage_ = passage;
    open_.resize(n);
    onWay_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const WalkMap::Cell c = map.cells_[i];
        open_[i] = WalkMap::Passable(c, passage) ? 1 : 0;
        onWay_[i] = open_[i] || (c >= WalkMap::kFerry && (c - WalkMap::kFerry) / 2 < WalkMap::kMaxFerries);
    }
}

void WayBuild::Seed(std::span<const WayField::Source> sources) {
    const WalkMap& map = *map_;
    const int width = map.width_, height = map.height_;
    const float cell = map.cell();
    for (const WayField::Source& s : sources) {
        const int rings = static_cast<int>(std::ceil(s.slack / cell));
        const int cx = static_cast<int>(std::floor((s.at.x - map.min_.x) / cell));
        const int cy = static_cast<int>(std::floor((s.at.y - map.min_.y) / cell));
        for (int y = std::max(0, cy - rings); y <= std::min(height - 1, cy + rings); ++y)
            for (int x = std::max(0, cx - rings); x <= std::min(width - 1, cx + rings); ++x) {
                const auto i = static_cast<std::size_t>(y * width + x);
                if (!open_[i] || steps_[i] == 0) continue;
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

void WayBuild::Begin(WayField& field, const WalkMap& map, const WalkMap::Passage& passage,
                     std::span<const WayField::Source> sources) {
    Start(field, map, passage);
    steps_.assign(map.size(), kFar);
    copying_ = false;
    Seed(sources);
}

void WayBuild::Start(WayField& field, const WalkMap& map, const WalkMap::Passage& passage) {
    field_ = &field;
    map_ = &map;
    passage_ = passage;
    revision_ = map.revision();
    next_.resize(map.size());
    labels_.resize(map.size());
    Mask(map, passage);
    for (auto& bucket : buckets_) bucket.clear();
    queued_ = 0;
    cost_ = 0;
    edge_.clear();
    nextEdge_ = 0;
}

bool WayBuild::Repair(WayField& field, const WalkMap& map, const WalkMap::Passage& passage,
                      std::span<const int> gone, std::span<const WayField::Source> added) {
    const std::size_t n = map.size();
    if (!field.ready() || field.steps_.size() != n || field.revision_ != map.revision() ||
        field.passage_.openBridges != passage.openBridges || field.passage_.ferryAt != passage.ferryAt)
        return false;
    Start(field, map, passage);
    steps_.resize(n);
    goneLabels_.assign(std::numeric_limits<std::uint16_t>::max() + std::size_t{1}, 0);
    for (int label : gone)
        if (label >= 0 && label <= std::numeric_limits<std::uint16_t>::max())
            goneLabels_[static_cast<std::size_t>(label)] = 1;
    added_.assign(added.begin(), added.end());
    cleared_.clear();
    copied_ = 0;
    copying_ = true;
    return true;
}

bool WayBuild::CopyForRepair(std::size_t cells) {
    const WayField& field = *field_;
    const std::size_t n = steps_.size(), end = std::min(n, copied_ + cells);
    std::copy(field.steps_.begin() + static_cast<std::ptrdiff_t>(copied_),
              field.steps_.begin() + static_cast<std::ptrdiff_t>(end),
              steps_.begin() + static_cast<std::ptrdiff_t>(copied_));
    std::copy(field.next_.begin() + static_cast<std::ptrdiff_t>(copied_),
              field.next_.begin() + static_cast<std::ptrdiff_t>(end),
              next_.begin() + static_cast<std::ptrdiff_t>(copied_));
    std::copy(field.labels_.begin() + static_cast<std::ptrdiff_t>(copied_),
              field.labels_.begin() + static_cast<std::ptrdiff_t>(end),
              labels_.begin() + static_cast<std::ptrdiff_t>(copied_));
    // Forget the ways that ended at a point gone.
    std::uint16_t* const steps = steps_.data();
    const std::uint16_t* const labels = labels_.data();
    for (std::size_t i = copied_; i < end; ++i)
        if (steps[i] != kFar && goneLabels_[labels[i]]) {
            steps[i] = kFar;
            cleared_.push_back(static_cast<int>(i));
        }
    copied_ = end;
    if (copied_ < n) return false;
    copying_ = false;
    // Every cell kept round the forgotten ones is a way into them.
    const WalkMap& map = *map_;
    const int width = map.width_, height = map.height_;
    for (int at : cleared_) {
        const int x = at % width, y = at / width;
        for (int k = 0; k < 8; ++k) {
            const int nx = x + kDx[k], ny = y + kDy[k];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const int i = ny * width + nx;
            if (const std::uint16_t cost = steps[static_cast<std::size_t>(i)]; cost != kFar)
                edge_.push_back({cost, i});
        }
    }
    // A raft's stops lead to each other, whatever lies between.
    for (const auto& f : map.ferries_)
        for (int stop : f.stop)
            if (stop >= 0 && steps[static_cast<std::size_t>(stop)] != kFar)
                edge_.push_back({steps[static_cast<std::size_t>(stop)], stop});
    std::sort(edge_.begin(), edge_.end());
    edge_.erase(std::unique(edge_.begin(), edge_.end()), edge_.end());
    Seed(added_);
    return true;
}

bool WayBuild::Continue(int cells) {
    if (!field_) return true;
    // A repair first copies the field it starts from, many cells for one searched: a copy of a
    // big map at once would be the costliest frame of all.
    if (copying_ && !CopyForRepair(static_cast<std::size_t>(std::max(cells, 1)) * 16)) return false;
    const WalkMap& map = *map_;
    const int width = map.width_, height = map.height_;
    // Raw arrays and the neighbours as index offsets: on a big yard's map the search is bound by
    // memory, and going through the vectors at every neighbour doubled its cost.
    std::uint16_t* const steps = steps_.data();
    std::uint8_t* const next = next_.data();
    std::uint16_t* const labels = labels_.data();
    const std::uint8_t* const open = open_.data();
    const std::uint8_t* const onWay = onWay_.data();
    const WalkMap::Cell* const kinds = map.cells_.data();
    int offset[8];
    for (int k = 0; k < 8; ++k) offset[k] = kDy[k] * width + kDx[k];
    // The search runs backwards from the goal, over the steps the loader's own flood would take
    // forwards: into a passable cell, or across a raft's deck from a cell of the same raft; a
    // corner cut only where both sides are open; the ride between a raft's two stops.
    auto reach = [&](int from, int to, std::uint8_t step, int cost) {
        const auto f = static_cast<std::size_t>(from), t = static_cast<std::size_t>(to);
        if (!onWay[f]) return;
        const int total = std::min<int>(steps[t] + cost, kFar - 1);
        if (total >= steps[f]) return;
        steps[f] = static_cast<std::uint16_t>(total);
        next[f] = step;
        labels[f] = labels[t];
        buckets_[static_cast<std::size_t>(total) % kBuckets].push_back(from);
        ++queued_;
    };
    for (int done = 0; (queued_ > 0 || nextEdge_ < edge_.size()) && done < cells;) {
        // A repair's kept cells join when the search comes to their cost (one made cheaper by a
        // point added since is already queued at its new cost).
        for (; nextEdge_ < edge_.size() && edge_[nextEdge_].first <= cost_; ++nextEdge_)
            if (const int i = edge_[nextEdge_].second;
                steps[static_cast<std::size_t>(i)] == edge_[nextEdge_].first) {
                buckets_[static_cast<std::size_t>(cost_) % kBuckets].push_back(i);
                ++queued_;
            }
        if (queued_ == 0) {
            if (nextEdge_ < edge_.size()) cost_ = edge_[nextEdge_].first;
            continue;
        }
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
        const bool isOpen = open[a] != 0;
        const std::uint16_t label = labels[a];
        // Away from the map's edges every neighbour is on it.
        const bool inside = x > 0 && y > 0 && x < width - 1 && y < height - 1;
        for (std::uint8_t k = 0; k < 8; ++k) {
            // The neighbour whose step k lands here.
            if (!inside) {
                const int nx = x - kDx[k], ny = y - kDy[k];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            }
            const int from = at - offset[k];
            const auto f = static_cast<std::size_t>(from);
            if (!onWay[f] || (!isOpen && kinds[f] != c)) continue;
            const bool diagonal = kDx[k] != 0 && kDy[k] != 0;
            if (diagonal && (!open[static_cast<std::size_t>(at - kDy[k] * width)] ||
                             !open[static_cast<std::size_t>(at - kDx[k])]))
                continue;
            const int total = std::min<int>(cost_ + (diagonal ? kDiagonal : kStraight), kFar - 1);
            if (total >= steps[f]) continue;
            steps[f] = static_cast<std::uint16_t>(total);
            next[f] = k;
            labels[f] = label;
            buckets_[static_cast<std::size_t>(total) % kBuckets].push_back(from);
            ++queued_;
        }
        if (c >= WalkMap::kFerry && (c - WalkMap::kFerry) / 2 < WalkMap::kMaxFerries) {
            const auto& f = map.ferries_[static_cast<std::size_t>((c - WalkMap::kFerry) / 2)];
            for (int s = 0; s < 2; ++s)
                if (f.stop[s] == at && f.stop[1 - s] >= 0 &&
                    (map.cells_[static_cast<std::size_t>(f.stop[1 - s])] - WalkMap::kFerry) / 2 ==
                        (c - WalkMap::kFerry) / 2)
                    reach(f.stop[1 - s], at, kRide, kStraight);
        }
    }
    if (queued_ > 0 || nextEdge_ < edge_.size()) return false;
    WayField& field = *field_;
    field.revision_ = revision_;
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
