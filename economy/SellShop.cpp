/*
 * Turns parts into coins while the player stays in the trigger. Each OnTriggerStay sells at most
 * one part: SellOne takes it from the game data, releases a pooled coin near the counter and lets
 * IronCollect fly it. The shop's own MoveToUI is a separate flight that SellOne does not use; it
 * adds the money itself.
 */
#include "economy/SellShop.h"

#include "economy/IronCollect.h"
#include "foundation/DataManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/core/Errors.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

using engine::Node;
using engine::Vector3;

void SellShop::Start() {
    target = node().GetChild(0);
}

void SellShop::OnTriggerStay(engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Player)) SellOne();
}

void SellShop::SellOne() {
    GameData& data = *DataManager::gameData;
    if (data.part < 1) return;
    // Reaches the store with the next save, at the latest when this coin lands.
    data.AddPart(-1);
    PlayCue(NameManager::SoundRegister);
    Node* spot = target.get();
    if (!spot) throw engine::MissingObject(node().name() + "/child 0");
    const int dx = engine::Random::Range(-2, 2);
    const float dz = engine::Random::Range(-2.5f, 2.5f);
    Node* coin = LPoolManager::Release(
        NameManager::PoolCoin, spot->position() + Vector3(static_cast<float>(dx), 0, dz), spot->rotation());
    IronCollect& flight = IronCollect::AttachTo(*coin);
    flight.collectType = CollectType::coin;
    // One coin carries the whole price: with coinsPerPart at 3, a sale still releases one coin,
    // worth 3.
    flight.worth = coinsPerPart;
    flight.UIPos = UIPos->position();
    flight.scale = kCoinScale;
    flight.rotation = kCoinRotation;
    // Comes last because it starts the flight, which needs the fields above filled in.
    flight.MoveToUI();
}

void SellShop::MoveToUI(Node& transform) {
    IronCollect::PlaceOnHud(transform, std::nullopt, IronCollect::kDefaultRotation);
    engine::Ref<Node> item = &transform;
    engine::Tweens::Move(transform, UIPos->position(), 1.0f)
        ->OnComplete([item] {
            // Paid even if the node is gone by then; only hiding it needs the node.
            if (DataManager::gameData) DataManager::gameData->AddMoney(1);
            if (Node* n = item.get()) n->SetActive(false);
        })
        ->SetLink(this);
}

Vector3 SellShop::WorldToCanvas(Vector3 position) {
    return IronCollect::WorldToCanvas(position);
}
