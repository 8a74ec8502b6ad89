/*
 * Does the lookups and arithmetic behind the player's record. Bridges sit in a vector that Find
 * walks from the front, which keeps their order of arrival; at, operator[] and erase all build on
 * it. The derived speeds are computed from maxSpeed at each call, so they cannot go stale.
 */
#include "foundation/GameData.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <limits>

const BridgeMap::Entry* BridgeMap::Find(std::string_view name) const {
    auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == name; });
    return found == entries_.end() ? nullptr : &*found;
}

std::int32_t BridgeMap::at(std::string_view name) const {
    const Entry* entry = Find(name);
    if (!entry) throw engine::MissingKey(name);
    return entry->second;
}

std::int32_t& BridgeMap::operator[](std::string_view name) {
    if (const Entry* entry = Find(name)) return const_cast<Entry*>(entry)->second;
    // The reference points into the vector, so it holds only until the next bridge is added or
    // erased.
    return entries_.emplace_back(std::string(name), 0).second;
}

bool BridgeMap::erase(std::string_view name) {
    const Entry* entry = Find(name);
    if (!entry) return false;
    entries_.erase(entries_.begin() + (entry - entries_.data()));
    return true;
}

engine::Decimal GameData::minSpeed() const {
    return maxSpeed - engine::Decimal(3);
}

// A maxSpeed of 5 gives a minSpeed of 2 and a spin rate of 100.
engine::Decimal GameData::rotationSpeed() const {
    return minSpeed() / engine::Decimal(2) * engine::Decimal(100);
}

std::int32_t GameData::SaturatingAdd(std::int32_t value, std::int32_t amount) {
    // In 64 bits 2147483647 + 1 is 2147483648, which clamps back to 2147483647.
    const std::int64_t sum = std::int64_t{value} + amount;
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(sum, lo, hi));
}

namespace {
template <class T> bool SameTarget(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    // Two empty references match; an empty and a filled one do not.
    if (!a || !b) return !a && !b;
    return *a == *b;
}
} // namespace

// Bridges compare in order, so the same prices added in another order count as different.
bool GameData::SameStoredValues(const GameData& other) const {
    return money == other.money && iron == other.iron && part == other.part && speed == other.speed &&
           maxSpeed == other.maxSpeed && weight == other.weight && loadCarCount == other.loadCarCount &&
           SameTarget(RecycleData, other.RecycleData) && SameTarget(FactoryData, other.FactoryData) &&
           SameTarget(Bridge, other.Bridge);
}
