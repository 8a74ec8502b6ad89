/*
 * Flies an item across the HUD and pays for it when it lands. MoveToUI places the item, starts the
 * tween and raises underway_; the landing lowers it again, credits the record, saves and switches
 * the item off. If the flight cannot finish, BankUnderway or OnDestroy credits what underway_
 * still owes.
 */
#include "economy/IronCollect.h"

#include <algorithm>
#include <limits>

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

using engine::Node;
using engine::Vector3;

ENGINE_REGISTER_RESET(IronCollect, [] { IronCollect::hudRoot.reset(); });

namespace {

bool IsZero(Vector3 v) {
    return v.magnitude() < 0.00001f;
}

engine::Node& HudRoot() {
    Node* hud = IronCollect::hudRoot.get();
    if (!hud) throw engine::MissingObject("HUD root");
    return *hud;
}

} // namespace

Vector3 IronCollect::WorldToCanvas(Vector3 position) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) throw engine::MissingObject("main camera");
    const Vector3 screen = camera->WorldToScreenPoint(position);
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vector2 size = engine::EnsureRectTransform(HudRoot()).size();
    // Shifts the origin to the screen's centre, then scales pixels to HUD units: x 810 on a screen
    // 1080 wide with a HUD 720 wide gives 270 / 1080 * 720 = 180.
    return {(screen.x - w * 0.5f) / w * size.x, (screen.y - h * 0.5f) / h * size.y, 0.0f};
}

void IronCollect::PlaceOnHud(Node& item, std::optional<Vector3> localScale, Vector3 eulerAngles) {
    // Measured first, because it reads the world position that the lines below replace.
    const Vector3 seenAt = WorldToCanvas(item.position());
    item.SetParent(&HudRoot(), true);
    item.setLayer(kUILayer);
    if (localScale) item.setLocalScale(*localScale);
    item.setRotation(engine::Quaternion::Euler(eulerAngles));
    engine::EnsureRectTransform(item).setAnchoredPosition3D({seenAt.x, seenAt.y, 0.0f});
}

// Only worth is reset on a reused item; kind, target, scale and rotation keep their earlier
// values, so a caller has to set them before the launch.
IronCollect& IronCollect::AttachTo(Node& item) {
    IronCollect* flight = item.GetComponent<IronCollect>();
    if (!flight) flight = item.AddComponent<IronCollect>();
    // A pooled item comes back to every kind of payer: it counts for one until told otherwise.
    flight->worth = 1;
    return *flight;
}

void IronCollect::MoveToUI() {
    PlaceOnHud(node(), IsZero(scale) ? kDefaultScale : scale, IsZero(rotation) ? kDefaultRotation : rotation);
    engine::Tweens::Move(node(), UIPos, time)
        ->OnComplete([this] {
            if (underway_ > 0) --underway_;
            AddCount();
            node().SetActive(false);
        })
        ->SetLink(this);
    // Raised last, so a throw from PlaceOnHud leaves nothing owed.
    ++underway_;
}

void IronCollect::Credit(CollectType kind, std::int32_t count) {
    GameData* data = DataManager::gameData.get();
    if (!data) data = DataManager::UpdateCarData().get();
    switch (kind) {
    case CollectType::iron:
        data->AddIron(count);
        break;
    case CollectType::part:
        data->AddPart(count);
        break;
    case CollectType::coin:
        data->AddMoney(count);
        break;
    }
}

void IronCollect::AddCount() {
    Credit(collectType, worth);
    DataManager::UpdateCarData(DataManager::gameData);
}

bool IronCollect::CreditUnderway() {
    if (underway_ == 0 || !DataManager::gameData) return false;
    // The product is taken in 64 bits and capped, so it cannot wrap; two flights of worth 3 owe 6.
    const std::int64_t owed = std::int64_t{underway_} * worth;
    Credit(collectType,
           static_cast<std::int32_t>(std::min<std::int64_t>(owed, std::numeric_limits<std::int32_t>::max())));
    // Zero here makes a second call return false, so OnDestroy after BankUnderway pays nothing
    // more.
    underway_ = 0;
    return true;
}

bool IronCollect::BankUnderway() {
    if (!CreditUnderway()) return false;
    // A flight left running would land and credit the item again.
    engine::Tweens::Kill(node());
    node().SetActive(false);
    return true;
}

void IronCollect::OnDestroy() {
    if (CreditUnderway()) DataManager::UpdateCarData(DataManager::gameData);
}

void IronCollect::OnTriggerEnter(engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Player)) MoveToUI();
}
