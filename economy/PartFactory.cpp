/*
 * Makes parts from stock over time and lays them out on a stack. Update runs the timer and calls
 * CreatePart, which takes a place from the queue through GetPath and gives the part its HUD flight
 * once the conveyor ends. OnTriggerStay launches the waiting parts and refills the queue;
 * OnDisable banks them instead. DataManager::gameData and its FactoryData must exist before Start,
 * which shows the stock.
 */
#include "economy/PartFactory.h"

#include "economy/FactoryStack.h"
#include "economy/IronCollect.h"
#include "foundation/DataManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

using engine::Node;
using engine::Vector3;

ENGINE_REGISTER_RESET(PartFactory, [] { PartFactory::queue = {}; });

void PartFactory::Start() {
    queue = {};
    LoadPos();
    SetCountText();
}

void PartFactory::Update() {
    FactoryData& stock = *DataManager::gameData->FactoryData;
    if (stock.CurrentCapacity >= 1) {
        createTime += engine::Time::deltaTime();
        if (fillImage) fillImage->setFillAmount(createTime / kMakeSeconds);
        // With every place of the stack taken the part waits, finished, until the loader collects.
        if (createTime >= kMakeSeconds && !queue.empty()) {
            // Set to zero, not lowered by three seconds, so time spent waiting for a free place
            // does not speed up the next part.
            createTime = 0.0f;
            CreatePart(*start);
            --stock.CurrentCapacity;
            DataManager::UpdateCarData(DataManager::gameData);
        }
    } else if (fillImage) {
        // Nothing to make: an empty bar, not the full one of the last part.
        fillImage->setFillAmount(0);
    }
    SetCountText();
}

void PartFactory::CreatePart(Node& trans) {
    Node* part = LPoolManager::Release(NameManager::PoolPart, trans.position(), trans.rotation());
    part->SetParent(node().GetChild(0), true);
    const auto path = GetPath();
    engine::Ref<Node> made = part;
    engine::Tweens::Path(*part, path, kConveyorSeconds)
        ->OnComplete([this, made] {
            Node* p = made.get();
            if (!p) return;
            IronCollect& flight = IronCollect::AttachTo(*p);
            flight.collectType = CollectType::part;
            flight.UIPos = UIPos->position();
            flight.scale = kHudScale;
            flight.rotation = kHudRotation;
        })
        ->SetLink(this);
}

std::array<Vector3, 3> PartFactory::GetPath() {
    // The last point defaults to twoPos, so with no place free the part ends there; Update's check
    // on the queue keeps its own calls from that case.
    std::array<Vector3, 3> path{onePos->position(), twoPos->position(), twoPos->position()};
    if (!queue.empty()) {
        path[2] = queue.front();
        queue.pop();
    }
    return path;
}

void PartFactory::LoadPos() {
    factory::LoadPlaces(queue, *target, height);
}

void PartFactory::SetCountText() {
    const FactoryData& stock = *DataManager::gameData->FactoryData;
    factory::ShowStock(countText.get(), stock.CurrentCapacity, stock.MaxCapacity);
}

void PartFactory::OnDisable() {
    BankWaiting();
}

// Can run twice, by hand and then from OnDisable: the first call switches the parts off, so the
// second finds none to count.
void PartFactory::BankWaiting() {
    factory::BankWaiting(*node().GetChild(0), CollectType::part);
}

void PartFactory::OnTriggerStay(engine::Collider& other) {
    if (!other.node().CompareTag(NameManager::Player)) return;
    factory::LaunchWaiting(*node().GetChild(0), launching_);
    LoadPos();
}
