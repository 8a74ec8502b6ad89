/*
 * Sells a bridge in single units: Start takes a price label from the pool and restores the price
 * from the shared record, then OnTriggerStay lowers money and price together until Open runs. The
 * remaining price lives in the record and the label only mirrors it, while whether the bridge is
 * open comes from BridgeManager. Both are looked up by the node's name, so zones of the same name
 * share them. Start must come before the trigger events, because it creates the map and the entry
 * they read.
 */
#include "vehicle/CreateBridge.h"

#include "foundation/DataManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/core/Errors.h"
#include "platform/core/StaticState.h"
#include "platform/device/Vibration.h"
#include "platform/physics/BoxCollider.h"
#include "vehicle/BridgeManager.h"
#include "vehicle/CameraControl.h"

#include <algorithm>
#include <charconv>
#include <string>

ENGINE_REGISTER_RESET(CreateBridge, [] { CreateBridge::openedThisRun = 0; });

void CreateBridge::Start() {
    engine::Node* label = LPoolManager::Release(NameManager::PoolBridgeCost);
    cost = label;
    const engine::Node* at = UIPos.get();
    // Without a UIPos node the label stands at the zone's own origin.
    label->setPosition(node().TransformPoint(at ? at->localPosition() : engine::Vector3::zero()));
    if (label->childCount() < 1) throw engine::MissingObject("CreateBridge: a text under " + label->name());
    costMoney = label->GetChild(0)->GetComponent<engine::Text>();

    GameData& data = *DataManager::gameData;
    if (!data.Bridge) data.Bridge = std::make_shared<BridgeMap>();
    const std::string& key = node().name();
    if (!data.Bridge->contains(key)) data.Bridge->insert_or_assign(key, count);
    Show(data.Bridge->at(key));
    const auto& opened = BridgeManager::activeBridge;
    // The list decides, not the price: a bridge paid down to 0 but not yet opened starts closed,
    // and opens on the first step the loader spends in the zone.
    SetState(std::find(opened.begin(), opened.end(), key) != opened.end());
}

// The price label lives in the pool's canvas, not in the level: switched off, it goes back to
// its pool when the level it priced is gone. Once the bridge is open the label was switched off
// then, and may already serve another bridge.
void CreateBridge::OnDestroy() {
    const engine::Node* b = bridge.get();
    if (b && b->activeSelf()) return;
    if (engine::Node* label = cost.get()) label->SetActive(false);
}

void CreateBridge::SetState(bool isActive) {
    if (engine::Node* b = bridge.get()) b->SetActive(isActive);
    if (engine::Node* label = cost.get()) label->SetActive(!isActive);
    if (auto* zone = GetComponent<engine::BoxCollider>()) zone->setEnabled(!isActive);
}

bool CreateBridge::Closed(const engine::Collider& other) const {
    const engine::Node* b = bridge.get();
    return other.node().CompareTag(NameManager::Player) && !(b && b->activeSelf());
}

void CreateBridge::OnTriggerEnter(engine::Collider& other) {
    if (Closed(other)) CameraControl::fieldView = CameraControl::maxFieldView;
}

void CreateBridge::OnTriggerExit(engine::Collider& other) {
    if (Closed(other)) CameraControl::fieldView = CameraControl::minFieldView;
}

void CreateBridge::OnTriggerStay(engine::Collider& other) {
    if (!Closed(other)) return;
    GameData& data = *DataManager::gameData;
    // Tested before paying, so opening takes one step more than the payments: from a price of 2,
    // two steps bring it to 1 and 0, and the third opens the bridge.
    if (Shown() < 1) {
        Open();
    } else if (data.money >= 1) {
        data.AddMoney(-1);
        // A reference into the record, so the subtraction below changes the stored price itself.
        std::int32_t& price = (*data.Bridge)[node().name()];
        price -= 1;
        Show(price);
    }
    DataManager::UpdateCarData(DataManager::gameData);
}

void CreateBridge::Open() {
    PlayCue(NameManager::SoundBridge);
    HapticCue(engine::Vibration::kMedium);
    BridgeManager::SetActiveBridge(node().name());
    ++openedThisRun;
    SetState(true);
    GameData& data = *DataManager::gameData;
    data.speed = data.maxSpeed;
    // Closed() is false once the bridge shows, so OnTriggerExit would no longer bring the view
    // back.
    CameraControl::fieldView = CameraControl::minFieldView;
}

std::int32_t CreateBridge::Shown() const {
    const engine::Text* text = costMoney.get();
    const GameData& data = *DataManager::gameData;
    std::int32_t value = 0;
    if (!text) return data.Bridge->at(node().name());
    const std::string& digits = text->text();
    // The whole text has to be a number: "40" gives 40, but "40 x" stops at the space and falls
    // back to the record.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both hold the same number; the record answers for a label that reads as none.
    if (error != std::errc() || end != digits.data() + digits.size()) return data.Bridge->at(node().name());
    return value;
}

void CreateBridge::Show(std::int32_t price) {
    if (engine::Text* text = costMoney.get()) text->setText(std::to_string(price));
}
