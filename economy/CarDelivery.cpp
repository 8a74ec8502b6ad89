/*
 * Watches for a closed bridge that can no longer be paid for and sends new cars once this has
 * lasted. Update checks at intervals: StuckBridge compares the recorded price with Means and asks
 * CarsStanding about that side, and an unbroken run of stuck checks ends in Deliver. Deliver
 * queues spots in the spawner and raises isCreate, which also keeps StuckBridge at -1 for as long
 * as it stays set.
 */
#include "economy/CarDelivery.h"

#include "economy/CarWorth.h"
#include "economy/IronCollect.h"
#include "economy/PartFactory.h"
#include "economy/RecycleFactory.h"
#include "economy/SellShop.h"
#include "foundation/DataManager.h"
#include "foundation/LevelManager.h"
#include "foundation/WalkMap.h"
#include "platform/core/Time.h"
#include "vehicle/LoadCarManager.h"

#include <algorithm>
#include <limits>
#include <string>

using engine::Node;
using engine::Vector3;

// Works back from the sell point and stops at the first missing machine. With 50 money, 3 parts, 4
// iron and nothing else in stock, the result is 50 without a seller, 53 with a seller alone and 57
// once there is a part factory too.
std::int64_t CarDelivery::Means() const {
    const GameData* record = DataManager::gameData.get();
    if (!record) return 0;
    std::int64_t means = record->money;
    // Only what the yard's own machines can still take to the sell point counts: a yard may leave
    // any of them out.
    if (!sells_) return means;
    means += std::max(record->part, 0) + Waiting(factories_[1].get());
    if (!factories_[1]) return means;
    means += std::max(record->iron, 0);
    if (record->FactoryData) means += std::max(record->FactoryData->CurrentCapacity, 0);
    if (!factories_[0]) return means;
    if (record->RecycleData) means += std::max(record->RecycleData->CurrentCapacity, 0);
    return means + Waiting(factories_[0].get());
}

// Machines are looked up once, from this node down, so one added later does not count in Means.
void CarDelivery::Start() {
    if (auto* f = node().GetComponentInChildren<RecycleFactory>(true)) factories_[0] = &f->node();
    if (auto* f = node().GetComponentInChildren<PartFactory>(true)) factories_[1] = &f->node();
    sells_ = node().GetComponentInChildren<SellShop>(true) != nullptr;
}

void CarDelivery::Update() {
    check_ -= engine::Time::deltaTime();
    if (check_ > 0) return;
    check_ = kCheckSeconds;
    const int stuck = StuckBridge();
    if (stuck < 0) {
        stuckFor_ = 0;
        return;
    }
    // Time is counted in checks of 0.5 s, so the sixth stuck check in a row reaches 3 s; a single
    // check that finds no stuck bridge starts the count again.
    stuckFor_ += kCheckSeconds;
    if (stuckFor_ < kSettleSeconds) return;
    stuckFor_ = 0;
    Deliver(std::uint32_t{1} << stuck);
}

int CarDelivery::Waiting(const Node* factory) {
    if (!factory || factory->childCount() < 1) return 0;
    int n = 0;
    // The pieces are expected directly under the factory's first child, so the order of its
    // children matters.
    for (const Node* piece : factory->GetChild(0)->children())
        if (piece->activeSelf() && piece->GetComponent<IronCollect>()) ++n;
    return n;
}

int CarDelivery::StuckBridge() const {
    const LevelInit* init = spawner.get();
    const GameData* record = DataManager::gameData.get();
    if (!init || init->isCreate || !record || !record->Bridge || LoadCarManager::carCount > 0 ||
        LevelManager::loading)
        return -1;
    // The index becomes a bit in the side mask, bridge 2 giving 4, hence the cap at kMaxBridges.
    for (std::size_t k = 0; k < std::min<std::size_t>(bridges.size(), WalkMap::kMaxBridges); ++k) {
        const CreateBridge* site = bridges[k].get();
        const Node* deck = site ? site->bridge.get() : nullptr;
        if (!deck || deck->activeSelf()) continue;
        const std::string& key = site->node().name();
        // The price is looked up by the zone's node name, so renaming the node drops its bridge
        // from the check. Means equal to the price are enough to pay.
        if (!record->Bridge->contains(key) || Means() >= record->Bridge->at(key)) continue;
        if (!CarsStanding(std::uint32_t{1} << k)) return static_cast<int>(k);
    }
    return -1;
}

bool CarDelivery::CarsStanding(std::uint32_t side) const {
    const LevelInit* init = spawner.get();
    const Node* cars = init ? init->carCollect.get() : nullptr;
    const Node* spots = init ? init->targetParent.get() : nullptr;
    if (!cars || !spots) return false;
    for (const Node* car : cars->children()) {
        if (!car->activeSelf()) continue;
        const Node* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const Node* spot : spots->children()) {
            // Squared distances sort the same way as real ones and need no root.
            const float d = (spot->position() - car->position()).sqrMagnitude();
            if (d < best) best = d, nearest = spot;
        }
        const CarWorth* worth = nearest ? nearest->GetComponent<CarWorth>() : nullptr;
        // nearOf can hold several bits: 5 matches side 1 and side 4, so such a spot belongs to
        // bridges 0 and 2.
        if (worth && (worth->nearOf & side)) return true;
    }
    return false;
}

void CarDelivery::Deliver(std::uint32_t side) {
    LevelInit* init = spawner.get();
    const Node* spots = init ? init->targetParent.get() : nullptr;
    if (!spots || spots->childCount() < 1) return;
    const Node* p = player.get();
    const int n = spots->childCount();
    int given = 0;
    for (int tried = 0; tried < n && given < kDelivery; ++tried) {
        // The cursor outlives the call: with 8 spots that all qualify, one delivery takes 0 to 5
        // and the next 6, 7, 0, 1, 2, 3. At most n tries mean no spot is taken twice in one
        // delivery.
        cursor_ = (cursor_ + 1) % n;
        Node* spot = spots->GetChild(cursor_);
        const CarWorth* worth = spot->GetComponent<CarWorth>();
        if (!worth || !(worth->nearOf & side)) continue;
        // Height is left out, so a loader above or below a spot still blocks it.
        if (p && Vector3::Distance(Flat(p->position()), Flat(spot->position())) < kClearOfLoader) continue;
        init->targets.emplace_back(spot);
        ++given;
    }
    // With no spot free the spawner is not started, and another three seconds of stuck checks lead
    // to a new try.
    if (given == 0) return;
    // Raised last, when the targets are already in the list.
    init->isCreate = true;
}
