#pragma once
// On the loader, beside its cargo stack: in the recycler's mouth the cargo leaves the loader piece
// by piece and flies into the recycler, raising its stock and now and then paying out coins and
// parts; in the part factory's intake the loader's iron goes into that factory's stock; in the
// upgrade zone it calls `onUpgradePad`, which the scene points at the upgrade panel.
#include "foundation/BezierPath.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// On the recycler's zone: what the yard does with what the recycler makes. A yard without an iron
// factory has nothing to work the stock off, so the recycler keeps none (a full stock would stop
// it taking cargo for good); a yard without a sell point has nowhere to sell parts, so the
// recycler pays their worth in coins, one a part, as the sell point would. A zone without it is a
// yard with both.
class RecyclerYard : public engine::Component {
    ENGINE_COMPONENT(RecyclerYard)
public:
    bool stocksIron = true;
    bool sellsParts = true;
};

class RecycleCar : public engine::Component {
    ENGINE_COMPONENT(RecycleCar)
public:
    // The point cargo cars fly into.
    engine::Ref<engine::Node> recyclePos;
    // Takes recycled cars as its children.
    engine::Ref<engine::Node> GC;
    // The HUD coin and part icons.
    engine::Ref<engine::Node> UICoinPos;
    engine::Ref<engine::Node> UIPartPos;
    // Paid-out coins and parts appear around it.
    engine::Ref<engine::Node> start;
    // The loader has come onto (true) or left (false) the upgrade zone. The panel it shows lives in
    // ui/, above this folder, so the scene sets the hook when it builds the panels; unset, the zone
    // does nothing.
    static inline std::function<void(bool)> onUpgradePad;

    // One payout attempt each: every 30th (coins) or 35th (parts) call pays `count` items.
    void CreateCoin(std::int32_t count);
    void CreatePart(std::int32_t count);
    // The part payout of a yard that sells no parts: the same count, as coins.
    void PayPartsAsCoins(std::int32_t count);
    // Deactivates `trans` after `delaySeconds`.
    static void DelayToInvoke(engine::Node& trans, float delaySeconds);
    // Hooks the scene may call; they do nothing.
    void Maoyan() {}
    void Liangdeng() {}

    static constexpr float kIntakeInterval = 0.02f;
    static constexpr std::int32_t kCarsPerUnit = 4;
    static constexpr std::int32_t kIntakesPerCoinPayout = 30;
    static constexpr std::int32_t kIntakesPerPartPayout = 35;
    static constexpr float kIntakeRise = 2.0f;
    static constexpr float kUnloadRise = 5.0f;
    static constexpr float kDropHeight = 1.0f;
    static constexpr float kSinkHeight = -1.0f;
    static constexpr float kDropSeconds = 0.25f;
    static constexpr engine::Vector3 kCoinScale{2500, 1000, 2500};
    static constexpr engine::Vector3 kCoinRotation{108.705f, -59.50201f, -81.70898f};
    static constexpr engine::Vector3 kPartScale{35, 35, 35};
    static constexpr engine::Vector3 kPartRotation{95.37399f, -14.06598f, 0};

    // The intake timer, for tests and tools.
    float intervalTimeNow() const { return intervalTime; }

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    friend struct RecycleCarAccess;

    struct Payout;
    void IntakeStep(const RecyclerYard* yard);
    void IronTransferStep();
    // Every cargo car aboard at once, staggered. Nothing in the game starts it.
    void UloadCar();
    void Pay(const Payout& payout, std::int32_t& counter, std::int32_t count);
    // The highest active car below the loader; the first in tree order on equal heights.
    engine::Node* HighestCar();
    // Every car-tagged node below the loader, read afresh.
    void ReadCargo();
    // The car taken off the loader leaves the list; the list holds for the loader as it now is.
    void Took(const engine::Node& car);
    void CollectCars(std::vector<engine::Node*>& out) const;
    // The intake path from the car to recyclePos, control point raised by `rise`.
    std::array<engine::Vector3, 15> PathToRecycler(const engine::Node& car, float rise) const;
    void StartIntakeFlight(engine::Node& car);
    void StartUnloadFlight(engine::Node& car, float at);
    void ShowUpgradePanel(bool show);

    // What HighestCar looks through: every car-tagged node below the loader as last read, in tree
    // order (active or not, landed or not: that is asked each time). Those that had landed right
    // on the loader lie in layers by their height in the loader's own axes: a piece aboard keeps
    // its slot, so only the top layers need a look at each intake step. The rest (still flying,
    // or further down the tree) are looked at every time. Read again once the loader's subtree
    // changed (`Node::subtreeVersion`).
    struct Cargo {
        engine::Node* node;
        std::uint32_t order; // in the tree walk
    };
    struct Layer {
        float y; // the pieces' local y
        std::vector<Cargo> pieces;
    };
    std::vector<Layer> layers_; // highest local y first
    std::vector<Cargo> loose_;
    float layersReach_ = 0.0f; // the largest |x| + |z| of a layered piece, in the loader's axes
    float layersDepth_ = 0.0f; // the largest |y|
    std::uint64_t cargoRead_ = 0;
    bool cargoKnown_ = false;

    float moveTime = 0.0f;
    float intervalTime = 0.0f;
    std::int32_t ratio = kCarsPerUnit;
    std::int32_t coincount = kIntakesPerCoinPayout;
    std::int32_t partcount = kIntakesPerPartPayout;
    BezierPath bezier_{15.0f};
};
