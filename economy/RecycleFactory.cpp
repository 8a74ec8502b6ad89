/*
 * Works the recycled stock off into iron pieces. While there is stock, Update advances a timer
 * each frame; a finished piece costs one unit, and MakePiece sends it along the path GetPath
 * builds. When the ride ends, the piece gets an IronCollect holding its HUD target. Free places go
 * through the static queue: LoadPos fills it, GetPath takes from it, and Update holds a piece back
 * while it is empty.
 */
#include "economy/RecycleFactory.h"

#include "economy/FactoryStack.h"
#include "economy/IronCollect.h"
#include "foundation/DataManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

using engine::Node;
using engine::Vector3;

ENGINE_REGISTER_RESET(RecycleFactory, [] { RecycleFactory::queue = {}; });

void RecycleFactory::Start() {
    player_ = scene().Find(NameManager::Player);
    queue = {};
    LoadPos();
    SetCountText();
}

void RecycleFactory::Update() {
    RecycleData& stock = *DataManager::gameData->RecycleData;
    if (stock.CurrentCapacity >= 1) {
        createTime += engine::Time::deltaTime();
        if (fillImage) fillImage->setFillAmount(createTime / kMakeSeconds);
        // With every place of the stack taken the piece waits, finished, until the loader collects.
        if (createTime > kMakeSeconds && !queue.empty()) {
            // Set to zero, not lowered by 1.8: at 1.85 s the extra 0.05 s is dropped, and a long
            // wait for a free place yields no burst of pieces.
            createTime = 0.0f;
            --stock.CurrentCapacity;
            DataManager::UpdateCarData(DataManager::gameData);
            MakePiece();
        }
    } else if (fillImage) {
        // Nothing to make: an empty bar, not the full one of the last piece.
        fillImage->setFillAmount(0);
    }
    SetCountText();
}

void RecycleFactory::MakePiece() {
    Node& inlet = *onePos;
    Node* piece = LPoolManager::Release(NameManager::PoolIron, inlet.position(), inlet.rotation());
    // BankWaiting and OnTriggerStay look for pieces under child 0, so a piece must hang there to
    // be found.
    piece->SetParent(node().GetChild(0), true);
    const auto path = GetPath();
    engine::Ref<Node> made = piece;
    engine::Tweens::Path(*piece, path, kConveyorSeconds)
        ->OnComplete([this, made] {
            Node* p = made.get();
            // The piece may be gone before the two-second ride ends, so it is looked up through
            // the Ref.
            if (!p) return;
            IronCollect& flight = IronCollect::AttachTo(*p);
            flight.collectType = CollectType::iron;
            flight.UIPos = UIPos->position();
            flight.scale = kHudScale;
            flight.rotation = kHudRotation;
        })
        ->SetLink(this);
}

std::array<Vector3, 5> RecycleFactory::GetPath() {
    std::array<Vector3, 5> path{onePos->position(), twoPos->position(), threePos->position(),
                                fourPos->position(), fourPos->position()};
    // With no free place the fifth point stays fourPos.
    if (!queue.empty()) {
        path[4] = queue.front();
        queue.pop();
    }
    return path;
}

void RecycleFactory::LoadPos() {
    factory::LoadPlaces(queue, *target, height);
}

void RecycleFactory::SetCountText() {
    const RecycleData& stock = *DataManager::gameData->RecycleData;
    factory::ShowStock(countText.get(), stock.CurrentCapacity, stock.MaxCapacity);
}

void RecycleFactory::OnDisable() {
    BankWaiting();
}

void RecycleFactory::BankWaiting() {
    factory::BankWaiting(*node().GetChild(0), CollectType::iron);
}

void RecycleFactory::OnTriggerStay(engine::Collider& other) {
    if (!other.node().CompareTag(NameManager::Player)) return;
    factory::LaunchWaiting(*node().GetChild(0), launching_);
    LoadPos();
}
