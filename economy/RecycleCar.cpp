/*
 * Moves pieces from the loader into the recycler and iron from the record into the factory, driven
 * by the zone the loader stands in. IntakeStep takes one piece per interval: HighestCar picks it,
 * its slot goes back to LoadCarManager::stack, Pay launches the earnings towards the HUD, and a
 * tween sequence carries the piece away. ReadCargo caches the cargo by layer, and Took keeps that
 * cache in step. UloadCar is a separate route that empties the loader in one call and pays money
 * as each piece drops.
 */
#include "economy/RecycleCar.h"

#include "economy/CollectType.h"
#include "economy/IronCollect.h"
#include "economy/MakeMoney.h"
#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/core/Errors.h"
#include "platform/core/Random.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Tweens.h"
#include "vehicle/Attractable.h"
#include "vehicle/LoadCarManager.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Node;
using engine::Vector3;

ENGINE_REGISTER_RESET(RecycleCar, [] { RecycleCar::onUpgradePad = nullptr; });

// The look and rhythm of one kind of payout. The instances are static and shared by all RecycleCar
// objects, so icon is a pointer to member, resolved against the object that pays.
struct RecycleCar::Payout {
    const std::string& pool;
    CollectType kind;
    engine::Ref<Node> RecycleCar::*icon;
    Vector3 scale;
    Vector3 rotation;
    std::int32_t every;
};

namespace {

void Save() {
    DataManager::UpdateCarData(DataManager::gameData);
}

} // namespace

void RecycleCar::Awake() {
    moveTime = 1.0f;
}

void RecycleCar::OnTriggerEnter(engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Upgrade)) ShowUpgradePanel(true);
}

void RecycleCar::OnTriggerStay(engine::Collider& other) {
    const Node& zone = other.node();
    if (zone.CompareTag(NameManager::Recycle)) IntakeStep(zone.GetComponent<RecyclerYard>());
    if (zone.CompareTag(NameManager::Factory)) IronTransferStep();
}

void RecycleCar::OnTriggerExit(engine::Collider& other) {
    const Node& zone = other.node();
    if (zone.CompareTag(NameManager::Upgrade)) ShowUpgradePanel(false);
    // A timer at zero goes negative on the first step of the next visit, so that visit takes its
    // first piece at once.
    if (zone.CompareTag(NameManager::Recycle)) intervalTime = 0.0f;
}

void RecycleCar::ShowUpgradePanel(bool show) {
    if (onUpgradePad) onUpgradePad(show);
}

void RecycleCar::IntakeStep(const RecyclerYard* yard) {
    intervalTime -= engine::Time::fixedDeltaTime();
    if (!(intervalTime < 0.0f)) return;
    // Refilled before the checks below, so an empty loader or a full recycler is tried again one
    // interval later, not on the next step.
    intervalTime = kIntakeInterval;
    Node* car = HighestCar();
    if (!car) return;
    const bool stocks = !yard || yard->stocksIron;
    const bool sells = !yard || yard->sellsParts;
    RecycleData& stock = *DataManager::gameData->RecycleData;
    if (stocks && stock.CurrentCapacity >= stock.MaxCapacity) return;
    // ratio counts pieces down to the next unit of stock: from 3 it goes 2, 1, 0, and the third
    // piece adds the unit. It also runs in a yard that stocks nothing.
    if (--ratio <= 0) {
        ratio = kCarsPerUnit;
        if (stocks) ++stock.CurrentCapacity;
    }
    // Must come before SetParent, after which localPosition is relative to GC and no longer names
    // the slot to be reused.
    LoadCarManager::stack.push(car->localPosition());
    car->SetParent(GC.get(), true);
    if (auto* box = car->GetComponent<engine::BoxCollider>()) box->setEnabled(false);
    car->setTag(NameManager::Rubbish);
    // Has to follow SetParent: Took records the loader's version as it stands once the piece has
    // left.
    Took(*car);
    --LoadCarManager::carCount;
    // A piece without its worth (none should be) simply pays nothing.
    const Attractable* worth = car->GetComponent<Attractable>();
    CreateCoin(worth ? worth->coinCount : 0);
    if (sells)
        CreatePart(worth ? worth->partCount : 0);
    else
        PayPartsAsCoins(worth ? worth->partCount : 0);
    PlayCue(NameManager::SoundWhoosh);
    StartIntakeFlight(*car);
}

void RecycleCar::StartIntakeFlight(Node& car) {
    const auto path = PathToRecycler(car, kIntakeRise);
    // IntakeStep has just refilled intervalTime, so the flight waits one intake interval. With a
    // delay of 0.3 and moveTime 1, the path runs from 0.3 to 1.3 and the drop follows.
    const float a = intervalTime, m = moveTime;
    engine::Ref<Node> target = &car;
    engine::Sequence* flight = engine::Tweens::NewSequence();
    flight->Insert(a, engine::Tweens::Path(car, path, m));
    flight->Insert(a + m, engine::Tweens::MoveY(car, kDropHeight, kDropSeconds)->OnComplete([target] {
        Save();
        if (Node* n = target.get()) n->SetActive(false);
    }));
    // Runs on the car already switched off; harmless, and the car ends below the floor.
    flight->Insert(a + m + kDropSeconds, engine::Tweens::MoveY(car, kSinkHeight, kDropSeconds));
    flight->SetLink(this);
}

std::array<Vector3, 15> RecycleCar::PathToRecycler(const Node& car, float rise) const {
    const Vector3 from = car.position();
    const Vector3 to = recyclePos->position();
    const Vector3 control = (from + to) * 0.5f + Vector3{0, rise, 0};
    std::array<Vector3, 15> path;
    const float n = bezier_.pointCount();
    // Starts at 1, since the piece already stands at sample 0; with a pointCount of 15 the last
    // sample is t = 1, the recycler itself.
    for (std::size_t k = 1; k <= path.size(); ++k)
        path[k - 1] = BezierPath::Bezier2(from, control, to, static_cast<float>(k) / n);
    return path;
}

namespace {

// A piece still flying onto the loader is not cargo yet: taking it would hand its mid-air spot
// back to the stack as a free slot, and later pieces would land off the grid.
bool Landed(const Node& piece) {
    const Attractable* a = piece.GetComponent<Attractable>();
    return !a || !a->flying;
}

} // namespace

// Sorts the loader's tagged pieces into layers_, landed direct children grouped by local height
// from highest to lowest, and loose_, the rest. HighestCar considers all of loose_ on each search,
// so a piece read in flight is found once it lands, even without a new read.
void RecycleCar::ReadCargo() {
    layers_.clear();
    loose_.clear();
    layersReach_ = layersDepth_ = 0.0f;
    const Node& loader = node();
    std::uint32_t order = 0;
    // Depth first, a node before its descendants, siblings in order: the order ties go by.
    auto walk = [&](auto& self, const Node& n) -> void {
        if (n.CompareTag(NameManager::Car)) {
            const Cargo cargo{const_cast<Node*>(&n), order++};
            if (n.parent() == &loader && Landed(n)) {
                const Vector3 at = n.localPosition();
                // Finds the first layer not above the piece. With layers at 2, 1 and 0, a piece at
                // 1.5 stops at 1 and gets a new layer in front of it; only an exactly equal height
                // joins a layer.
                auto layer =
                    std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.y <= at.y; });
                if (layer == layers_.end() || layer->y != at.y)
                    layer = layers_.insert(layer, Layer{at.y, {}});
                layer->pieces.push_back(cargo);
                // The sum bounds the sideways part of a slot: a piece at x 1, z -0.5 gives 1.5,
                // which HighestCar multiplies by the steeper of the two sideways tilts.
                layersReach_ = std::max(layersReach_, std::fabs(at.x) + std::fabs(at.z));
                layersDepth_ = std::max(layersDepth_, std::fabs(at.y));
            } else {
                loose_.push_back(cargo);
            }
        }
        for (const Node* child : n.children()) self(self, *child);
    };
    walk(walk, loader);
    cargoRead_ = loader.subtreeVersion();
    cargoKnown_ = true;
}

// Drops one taken piece from the cache, sparing the next intake a full ReadCargo. layersReach_ and
// layersDepth_ are not shrunk; a value that is too large only makes HighestCar look through more
// layers.
void RecycleCar::Took(const Node& car) {
    std::erase_if(loose_, [&](const Cargo& c) { return c.node == &car; });
    for (auto layer = layers_.begin(); layer != layers_.end(); ++layer)
        if (std::erase_if(layer->pieces, [&](const Cargo& c) { return c.node == &car; }) > 0) {
            if (layer->pieces.empty()) layers_.erase(layer);
            break;
        }
    // Its own leaving is all that changed below the loader since HighestCar read it.
    cargoRead_ = node().subtreeVersion();
}

Node* RecycleCar::HighestCar() {
    const Node& loader = node();
    if (!cargoKnown_ || loader.subtreeVersion() != cargoRead_) ReadCargo();
    if (!loader.activeInHierarchy()) return nullptr;
    Node* best = nullptr;
    float bestHeight = 0.0f;
    std::uint32_t bestOrder = 0;
    auto consider = [&](const Cargo& c) {
        const Node& n = *c.node;
        if (!n.activeInHierarchy() || !n.CompareTag(NameManager::Car) || !Landed(n)) return;
        const float y = n.position().y;
        if (!best || y > bestHeight || (y == bestHeight && c.order < bestOrder))
            best = c.node, bestHeight = y, bestOrder = c.order;
    };
    for (const Cargo& c : loose_) consider(c);
    if (layers_.empty()) return best;
    // A layered piece stands at the loader's position plus the loader's axes times its slot: its
    // world height is at most the loader's, plus the layer's height along the up axis, plus the
    // most the tilt can add across. The allowance covers the rounding of that sum many times over,
    // so a layer passed by could not have held the highest piece, nor one level with it.
    const glm::mat3& axes = loader.worldLinear();
    const float base = loader.position().y;
    // worldLinear is indexed by column, then row: [1][1] is the world height of the loader's up
    // axis, [0][1] and [2][1] those of its two sideways axes.
    const float up = axes[1][1];
    const float across = std::max(std::fabs(axes[0][1]), std::fabs(axes[2][1])) * layersReach_;
    const float allowance = 1e-4f * (std::fabs(base) + std::fabs(up) * layersDepth_ + across) + 1e-6f;
    auto visit = [&](const Layer& layer) {
        // The limit can only fall from layer to layer in the direction walked, so the search may
        // end here. With base 1, up 1, across 0.1 and a best of 3, a layer at 1.5 reaches about
        // 2.6 and stops it, while one at 1.95 could reach 3.05 and is looked through.
        if (best && base + up * layer.y + across + allowance < bestHeight) return false;
        for (const Cargo& c : layer.pieces) consider(c);
        return true;
    };
    // Highest in the loader's axes first, or lowest first for a loader upside down.
    if (up >= 0.0f) {
        for (const Layer& layer : layers_)
            if (!visit(layer)) break;
    } else {
        for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer)
            if (!visit(*layer)) break;
    }
    return best;
}

void RecycleCar::IronTransferStep() {
    GameData& data = *DataManager::gameData;
    FactoryData& stock = *data.FactoryData;
    if (data.iron < 1 || stock.CurrentCapacity >= stock.MaxCapacity) return;
    data.AddIron(-1);
    ++stock.CurrentCapacity;
    Save();
}

void RecycleCar::CreateCoin(std::int32_t count) {
    static const Payout coin{NameManager::PoolCoin, CollectType::coin,    &RecycleCar::UICoinPos, kCoinScale,
                             kCoinRotation,         kIntakesPerCoinPayout};
    Pay(coin, coincount, count);
}

void RecycleCar::CreatePart(std::int32_t count) {
    static const Payout part{NameManager::PoolPart, CollectType::part,    &RecycleCar::UIPartPos, kPartScale,
                             kPartRotation,         kIntakesPerPartPayout};
    Pay(part, partcount, count);
}

// Shares partcount with CreatePart, so the rhythm carries on when the loader moves between yards
// that sell parts and yards that do not.
void RecycleCar::PayPartsAsCoins(std::int32_t count) {
    // The part payout's own rhythm, in the coin's form.
    static const Payout coin{NameManager::PoolCoin, CollectType::coin,    &RecycleCar::UICoinPos, kCoinScale,
                             kCoinRotation,         kIntakesPerPartPayout};
    Pay(coin, partcount, count);
}

// Pays on the intake that brings the counter to zero: with every at 3, two intakes pass and the
// third pays. The amount is that piece's own count, not a sum over the skipped ones, and a count
// below 1 still uses up the turn.
void RecycleCar::Pay(const Payout& payout, std::int32_t& counter, std::int32_t count) {
    if (--counter > 0) return;
    counter = payout.every;
    if (count < 1) return;
    Node& around = *start;
    const Vector3 icon = (this->*payout.icon)->position();
    for (std::int32_t i = 0; i < count; ++i) {
        const int dx = engine::Random::Range(-2, 2);
        const float dz = engine::Random::Range(-2.5f, 2.5f);
        Node* item = LPoolManager::Release(
            payout.pool, around.position() + Vector3(static_cast<float>(dx), 0, dz), around.rotation());
        IronCollect& flight = IronCollect::AttachTo(*item);
        flight.collectType = payout.kind;
        flight.UIPos = icon;
        flight.scale = payout.scale;
        flight.rotation = payout.rotation;
        flight.MoveToUI();
    }
}

void RecycleCar::DelayToInvoke(Node& trans, float delaySeconds) {
    engine::Ref<Node> target = &trans;
    engine::DelayedCalls::After(delaySeconds, [target] {
        if (Node* n = target.get()) n->SetActive(false);
    });
}

namespace {

void CollectTagged(const Node& node, std::vector<Node*>& out) {
    if (!node.activeInHierarchy()) return;
    if (node.CompareTag(NameManager::Car)) out.push_back(const_cast<Node*>(&node));
    for (const Node* child : node.children()) CollectTagged(*child, out);
}

} // namespace

void RecycleCar::CollectCars(std::vector<Node*>& out) const {
    out.clear();
    CollectTagged(node(), out);
    // Highest first, so the load comes off from the top; stable, so pieces at one height keep the
    // order of the walk.
    std::stable_sort(out.begin(), out.end(),
                     [](const Node* a, const Node* b) { return a->position().y > b->position().y; });
}

void RecycleCar::UloadCar() {
    std::vector<Node*> cars;
    // The list is complete before the first SetParent, which takes nodes out of the children the
    // walk goes through.
    CollectCars(cars);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        Node& car = *cars[i];
        car.SetParent(GC.get(), true);
        car.setTag(NameManager::Rubbish);
        --LoadCarManager::carCount;
        // Starts are staggered: pieces 0, 1 and 2 leave after 0, 0.3 and 0.6 seconds.
        StartUnloadFlight(car, 0.3f * static_cast<float>(i));
        DelayToInvoke(car, 10.0f);
    }
}

void RecycleCar::StartUnloadFlight(Node& car, float a) {
    const auto path = PathToRecycler(car, kUnloadRise);
    const float m = moveTime;
    engine::Sequence* flight = engine::Tweens::NewSequence();
    flight->Insert(a, engine::Tweens::Path(car, path, m));
    // Begins half a second into the flight and lasts half a second, so with moveTime at 1 the turn
    // ends as the piece arrives.
    flight->Insert(a + 0.5f, engine::Tweens::Rotate(car, {90, -90, 0}, 0.5f, engine::RotateMode::Shortest));
    flight->Insert(a + m, engine::Tweens::MoveY(car, kDropHeight, kDropSeconds)->OnComplete([this] {
        FuncManager::GetManager<AudioManager>()->PlaySound(NameManager::SoundRecycle, false, false);
        MakeMoney* labels = GetComponent<MakeMoney>();
        if (!labels) throw engine::MissingObject(node().name() + "/MakeMoney");
        // Needs at least five entries in showPos; with fewer, CreateCoin throws before the money
        // is added.
        labels->CreateCoin(5);
        DataManager::gameData->AddMoney(8);
        Save();
    }));
    flight->Insert(a + m + kDropSeconds, engine::Tweens::MoveY(car, kSinkHeight, kDropSeconds));
    flight->SetLink(this);
}
