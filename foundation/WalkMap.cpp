#include "foundation/WalkMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>

using engine::Vector2;

namespace {

// A point in the frame of a rectangle turned by `yaw` degrees about `center`.
Vector2 Local(Vector2 p, Vector2 center, float yawDegrees) {
    const float r = yawDegrees * 3.14159265f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    const float dx = p.x - center.x, dy = p.y - center.y;
    return {dx * c - dy * s, dx * s + dy * c};
}

// The rectangle's reach along the world axes, for the cells worth testing.
Vector2 Reach(Vector2 size, float yawDegrees) {
    const float r = yawDegrees * 3.14159265f / 180.0f;
    const float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    return {(size.x * c + size.y * s) * 0.5f, (size.x * s + size.y * c) * 0.5f};
}

// Revisions are numbered across every map, so that two maps (or one map refilled for another
// level) never share one unless one is a copy of the other.
std::uint32_t NextRevision() {
    static std::atomic<std::uint32_t> last{0};
    return ++last;
}

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
    const float len = ab.x * ab.x + ab.y * ab.y;
    const float t = len > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len, 0.0f, 1.0f) : 0.0f;
    const float dx = ap.x - ab.x * t, dy = ap.y - ab.y * t;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

void WalkMap::Reset(Vector2 min, Vector2 max, float cell) {
    min_ = min;
    cell_ = cell;
    width_ = std::max(1, static_cast<int>(std::ceil((max.x - min.x) / cell)));
    height_ = std::max(1, static_cast<int>(std::ceil((max.y - min.y) / cell)));
    cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kBlocked);
    from_.assign(cells_.size(), -1);
    steps_.assign(cells_.size(), 0);
    pendingFrom_.assign(cells_.size(), -1);
    pendingSteps_.assign(cells_.size(), 0);
    flooding_ = false;
    floodedFrom_ = -1;
    queue_.clear();
    queue_.reserve(cells_.size());
    way_.reserve(cells_.size());
    open_.assign(cells_.size(), 0);
    ferries_ = {};
    changed_ = true;
    revision_ = NextRevision();
}

template <class Inside> void WalkMap::ForCells(Vector2 lo, Vector2 hi, Inside inside, Cell kind) {
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - min_.x) / cell_)));
    const int y0 = std::max(0, static_cast<int>(std::floor((lo.y - min_.y) / cell_)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::floor((hi.x - min_.x) / cell_)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::floor((hi.y - min_.y) / cell_)));
    changed_ = true;
    revision_ = NextRevision();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int i = y * width_ + x;
            if (inside(Centre(i))) cells_[static_cast<std::size_t>(i)] = kind;
        }
}

void WalkMap::Fill(Vector2 center, Vector2 size, float yawDegrees, Cell kind) {
    const Vector2 reach = Reach(size, yawDegrees);
    ForCells(
        {center.x - reach.x, center.y - reach.y}, {center.x + reach.x, center.y + reach.y},
        [&](Vector2 p) {
            const Vector2 l = Local(p, center, yawDegrees);
            return std::fabs(l.x) <= size.x * 0.5f && std::fabs(l.y) <= size.y * 0.5f;
        },
        kind);
}

void WalkMap::Block(Vector2 center, Vector2 size, float yawDegrees, float grow) {
    const Vector2 reach = Reach(size, yawDegrees);
    ForCells(
        {center.x - reach.x - grow, center.y - reach.y - grow},
        {center.x + reach.x + grow, center.y + reach.y + grow},
        [&](Vector2 p) {
            const Vector2 l = Local(p, center, yawDegrees);
            const float dx = std::max(0.0f, std::fabs(l.x) - size.x * 0.5f);
            const float dy = std::max(0.0f, std::fabs(l.y) - size.y * 0.5f);
            return dx * dx + dy * dy < grow * grow;
        },
        kBlocked);
}

void WalkMap::BlockSegment(Vector2 a, Vector2 b, float grow) {
    ForCells(
        {std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow},
        {std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow},
        [&](Vector2 p) { return SegmentDistance(p, a, b) < grow; }, kBlocked);
}

void WalkMap::Narrow(float by) {
    const int rings = static_cast<int>(std::ceil(by / cell_));
    const float reach = by * by;
    // How many cells along its row each cell is from the nearest blocked one (more than `rings`:
    // too far to matter); a cell is then near a blocked one when some row within `rings` has one
    // close enough along it. A row at a time instead of a square round every cell.
    const auto far = static_cast<std::uint8_t>(std::min(rings + 1, 255));
    std::vector<std::uint8_t> along(cells_.size(), far);
    for (int y = 0; y < height_; ++y) {
        const auto row = static_cast<std::size_t>(y * width_);
        int last = -(rings + 1) - 1;
        for (int x = 0; x < width_; ++x) {
            if (cells_[row + static_cast<std::size_t>(x)] == kBlocked) last = x;
            along[row + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::min(x - last, static_cast<int>(far)));
        }
        last = width_ + rings + 1;
        for (int x = width_; x-- > 0;) {
            if (cells_[row + static_cast<std::size_t>(x)] == kBlocked) last = x;
            std::uint8_t& a = along[row + static_cast<std::size_t>(x)];
            a = static_cast<std::uint8_t>(
                std::min(static_cast<int>(a), std::min(last - x, static_cast<int>(far))));
        }
    }
    // For each row offset, the farthest along a row a blocked cell may lie and still be close
    // enough (-1: none is); the closeness only grows as the distance along shrinks.
    std::vector<int> within(static_cast<std::size_t>(2 * rings + 1), -1);
    for (int dy = -rings; dy <= rings; ++dy)
        for (int dx = 0; dx <= rings; ++dx)
            if (static_cast<float>(dx * dx + dy * dy) * cell_ * cell_ <= reach)
                within[static_cast<std::size_t>(dy + rings)] = dx;
    // A row at a time: which of its cells some row near enough has a blocked cell close to.
    std::vector<std::uint8_t> near(static_cast<std::size_t>(width_));
    const auto w = static_cast<std::size_t>(width_);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* n = near.data();
        std::fill(n, n + w, std::uint8_t{0});
        for (int dy = -rings; dy <= rings; ++dy) {
            const int ny = y + dy, most = within[static_cast<std::size_t>(dy + rings)];
            if (ny < 0 || ny >= height_ || most < 0) continue;
            const std::uint8_t* a = along.data() + static_cast<std::size_t>(ny) * w;
            for (std::size_t x = 0; x < w; ++x) n[x] = static_cast<std::uint8_t>(n[x] | (a[x] <= most));
        }
        Cell* row = cells_.data() + static_cast<std::size_t>(y) * w;
        for (std::size_t x = 0; x < w; ++x)
            if (row[x] == kFree && n[x]) row[x] = kBlocked;
    }
    changed_ = true;
    revision_ = NextRevision();
}

void WalkMap::SetFerry(int ferry, Vector2 stop0, Vector2 stop1) {
    if (ferry < 0 || ferry >= kMaxFerries) return;
    changed_ = true;
    revision_ = NextRevision();
    ferries_[static_cast<std::size_t>(ferry)].stop[0] = Index(stop0);
    ferries_[static_cast<std::size_t>(ferry)].stop[1] = Index(stop1);
}

int WalkMap::Index(Vector2 p) const {
    const int x = static_cast<int>(std::floor((p.x - min_.x) / cell_));
    const int y = static_cast<int>(std::floor((p.y - min_.y) / cell_));
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return y * width_ + x;
}

Vector2 WalkMap::Centre(int index) const {
    return {min_.x + (static_cast<float>(index % width_) + 0.5f) * cell_,
            min_.y + (static_cast<float>(index / width_) + 0.5f) * cell_};
}

WalkMap::Cell WalkMap::At(Vector2 p) const {
    const int i = Index(p);
    return i < 0 ? kBlocked : cells_[static_cast<std::size_t>(i)];
}

bool WalkMap::Passable(Cell c) const {
    return Passable(c, passage_);
}

bool WalkMap::Passable(Cell c, const Passage& passage) {
    if (c == kFree) return true;
    if (c >= kFerry) {
        const int k = (c - kFerry) / 2, s = (c - kFerry) % 2;
        if (k >= kMaxFerries) return false;
        const int at = passage.ferryAt[static_cast<std::size_t>(k)];
        return at == kNone || at == s;
    }
    if (c >= kBridge) {
        const int k = c - kBridge;
        return k < kMaxBridges && (passage.openBridges >> k & 1u) != 0;
    }
    return false;
}

int WalkMap::Nearest(Vector2 p, float slack, bool reachedOnly) const {
    return Nearest(p, slack, reachedOnly, passage_);
}

int WalkMap::Nearest(Vector2 p, float slack, bool reachedOnly, const Passage& passage) const {
    const int centre = Index(p);
    auto good = [&](int i) {
        return i >= 0 && Passable(cells_[static_cast<std::size_t>(i)], passage) &&
               (!reachedOnly || from_[static_cast<std::size_t>(i)] >= 0);
    };
    if (good(centre)) return centre;
    const int cx = static_cast<int>(std::floor((p.x - min_.x) / cell_));
    const int cy = static_cast<int>(std::floor((p.y - min_.y) / cell_));
    const int rings = static_cast<int>(std::ceil(slack / cell_));
    int best = -1;
    float bestDistance = slack * slack;
    for (int dy = -rings; dy <= rings; ++dy)
        for (int dx = -rings; dx <= rings; ++dx) {
            const int x = cx + dx, y = cy + dy;
            if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
            const int i = y * width_ + x;
            if (!good(i)) continue;
            const Vector2 c = Centre(i);
            const float d = (c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y);
            if (d <= bestDistance) bestDistance = d, best = i;
        }
    return best;
}

bool WalkMap::Flood(Vector2 from, const Passage& passage) {
    if (!BeginFlood(from, passage)) return false;
    ContinueFlood(static_cast<int>(cells_.size()));
    return true;
}

bool WalkMap::BeginFlood(Vector2 from, const Passage& passage) {
    const int start = Nearest(from, 2.0f, false, passage);
    if (start < 0) return false;
    const bool samePassage =
        passage.openBridges == passage_.openBridges && passage.ferryAt == passage_.ferryAt;
    // The same start on an unchanged map under the same passage floods the same way: the last
    // flood still stands, and one under way is dropped.
    if (start == floodedFrom_ && samePassage && !changed_) {
        flooding_ = false;
        return true;
    }
    changed_ = false;
    flooding_ = true;
    pendingPassage_ = passage;
    pendingStart_ = start;
    std::fill(pendingFrom_.begin(), pendingFrom_.end(), -1);
    queue_.clear();
    // Room for every cell at once (a copy of a map starts without it), so no later flood allocates.
    queue_.reserve(cells_.size());
    head_ = 0;
    // Whether each cell can be driven on is worked out once, not for every neighbour that asks:
    // for each kind of cell, then looked up.
    std::array<std::uint8_t, kFerry + 2 * kMaxFerries> byKind{};
    for (std::size_t c = 0; c < byKind.size(); ++c)
        byKind[c] = Passable(static_cast<Cell>(c), passage) ? 1 : 0;
    open_.resize(cells_.size());
    // By pointers: a byte stored through the vector could be its own size, for all the compiler knows.
    const Cell* kind = cells_.data();
    std::uint8_t* open = open_.data();
    for (const Cell* end = kind + cells_.size(); kind != end; ++kind, ++open)
        *open = *kind < byKind.size() ? byKind[*kind] : 0;
    pendingFrom_[static_cast<std::size_t>(start)] = start;
    pendingSteps_[static_cast<std::size_t>(start)] = 0;
    queue_.push_back(start);
    return true;
}

bool WalkMap::ContinueFlood(int cells) {
    if (!flooding_) return true;
    // A raft's far stop is water until the raft has carried the loader there: it is entered by the
    // ride, and from there across the deck, never from the bank.
    auto visit = [&](int next, int at, bool ride = false) {
        const auto n = static_cast<std::size_t>(next);
        if (pendingFrom_[n] >= 0) return;
        const Cell c = cells_[n];
        const bool aboard = c >= kFerry && c == cells_[static_cast<std::size_t>(at)];
        if (!(ride || aboard || open_[n])) return;
        pendingFrom_[n] = at;
        pendingSteps_[n] = pendingSteps_[static_cast<std::size_t>(at)] + 1;
        queue_.push_back(next);
    };
    const int w = width_;
    auto open = [&](int i) { return open_[static_cast<std::size_t>(i)] != 0; };
    for (int done = 0; head_ < queue_.size() && done < cells; ++head_, ++done) {
        const int at = queue_[head_];
        const int x = at % w, y = at / w;
        const bool left = x > 0, right = x + 1 < w, above = y > 0, below = y + 1 < height_;
        // The eight neighbours row by row, the row before first; corners are cut only where both
        // sides are open.
        const bool openLeft = left && open(at - 1), openRight = right && open(at + 1);
        if (above) {
            const bool side = open(at - w);
            if (openLeft && side) visit(at - w - 1, at);
            visit(at - w, at);
            if (openRight && side) visit(at - w + 1, at);
        }
        if (left) visit(at - 1, at);
        if (right) visit(at + 1, at);
        if (below) {
            const bool side = open(at + w);
            if (openLeft && side) visit(at + w - 1, at);
            visit(at + w, at);
            if (openRight && side) visit(at + w + 1, at);
        }
        // Aboard a raft at its stop: the ride leads to the other stop.
        const Cell c = cells_[static_cast<std::size_t>(at)];
        if (c >= kFerry) {
            const Ferry& f = ferries_[static_cast<std::size_t>((c - kFerry) / 2)];
            for (int s = 0; s < 2; ++s)
                if (f.stop[s] == at && f.stop[1 - s] >= 0) visit(f.stop[1 - s], at, true);
        }
    }
    if (head_ < queue_.size()) return false;
    // Finished: it becomes the flood every question is answered from.
    from_.swap(pendingFrom_);
    steps_.swap(pendingSteps_);
    passage_ = pendingPassage_;
    floodedFrom_ = pendingStart_;
    flooding_ = false;
    return true;
}

bool WalkMap::Reached(Vector2 to, float slack) const {
    return !from_.empty() && Nearest(to, slack, true) >= 0;
}

bool WalkMap::Covers(Vector2 from) const {
    const int start = Nearest(from, 2.0f, false);
    return start < 0 || (!from_.empty() && from_[static_cast<std::size_t>(start)] >= 0);
}

float WalkMap::Distance(Vector2 to, float slack) const {
    const int at = from_.empty() ? -1 : Nearest(to, slack, true);
    return at < 0 ? -1.0f : static_cast<float>(steps_[static_cast<std::size_t>(at)]) * cell_;
}

const std::vector<Vector2>& WalkMap::WayBack(Vector2 to, float slack) {
    way_.clear();
    way_.reserve(cells_.size());
    int at = from_.empty() ? -1 : Nearest(to, slack, true);
    while (at >= 0) {
        way_.push_back(Centre(at));
        const int back = from_[static_cast<std::size_t>(at)];
        if (back == at || way_.size() > from_.size()) break;
        at = back;
    }
    return way_;
}

bool WalkMap::Clear(Vector2 a, Vector2 b) const {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const int steps = std::max(1, static_cast<int>(std::sqrt(dx * dx + dy * dy) / (cell_ * 0.5f)));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const int c = Index({a.x + dx * t, a.y + dy * t});
        if (c < 0 || !Passable(cells_[static_cast<std::size_t>(c)])) return false;
    }
    return true;
}

Vector2 WalkMap::Toward(const std::vector<Vector2>& way, Vector2 from, float reach) const {
    if (way.empty()) return from;
    auto far2 = [](Vector2 a, Vector2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
    // Sight is taken from the passable cell nearest to `from`: a loader pressed against a wall
    // stands in the margin kept clear of it.
    const int stand = Nearest(from, 2.0f, false);
    Vector2 eye = stand >= 0 ? Centre(stand) : from;
    // Neighbouring cells of a way lie within a diagonal of each other; farther is a ride.
    const float jump = cell_ * 2.0f;
    // From the loader's end: the rides already begun move the eye to their far stop, the first
    // one still ahead ends the part of the way worth looking at.
    std::size_t first = 0;
    // Standing anywhere on a raft's deck counts as aboard for that raft's ride: a loader carried
    // back to a bank it is led away from again has to be led off the deck, or it would wait on it.
    const Cell standing = stand >= 0 ? cells_[static_cast<std::size_t>(stand)] : kBlocked;
    auto onDeck = [&](Vector2 stop) {
        const Cell c = At(stop);
        return standing >= kFerry && c >= kFerry && (standing - kFerry) / 2 == (c - kFerry) / 2;
    };
    for (std::size_t i = way.size() - 1; i-- > 0;) {
        if (far2(way[i], way[i + 1]) <= jump * jump) continue;
        if (!onDeck(way[i + 1]) && SegmentDistance(from, way[i + 1], way[i]) > cell_ * 2.0f) {
            first = i + 1;
            break;
        }
        eye = way[i];
    }
    std::size_t nearest = way.size() - 1;
    for (std::size_t i = first; i < way.size(); ++i) {
        const float d = far2(eye, way[i]);
        if (d < far2(eye, way[nearest])) nearest = i;
        if (d <= reach * reach && Clear(eye, way[i])) return way[i];
    }
    return way[nearest];
}
