#include "vehicle/Attractable.h"

#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "vehicle/LoadCarManager.h"

using engine::Vector3;

void Attractable::Awake() {
    player = scene().Find(NameManager::Player);
    const auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter || !filter->mesh()) throw engine::MissingObject("mesh of car piece " + node().path());
    size = filter->mesh()->bounds().size();
    brokenCar_ = node().parent();
    // Its own materials now, in the frame it breaks off, so flashing it on a full stack later
    // allocates nothing.
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->materials();
    if (!CheckSize()) scene().Destroy(&node());
}

// A broken car whose last piece has been taken is spent: it goes, rather than stay an empty
// node for the rest of the session.
void Attractable::LeaveBrokenCar() {
    engine::Node* car = brokenCar_.get();
    brokenCar_ = nullptr;
    if (!car || car == node().parent()) return;
    for (const engine::Node* piece : car->children())
        if (!piece->destroyPending()) return;
    scene().Destroy(car);
}

bool Attractable::CheckSize() const {
    // Widened before comparing: an extent stored as the float nearest 0.6 lies just above it.
    return static_cast<double>(size.x) > kSmallestExtent || static_cast<double>(size.y) > kSmallestExtent ||
           static_cast<double>(size.z) > kSmallestExtent;
}

void Attractable::Update() {
    time -= engine::Time::deltaTime();
    if (time < 0.0f && isCollect) Settle();
}

void Attractable::Settle() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (body && !(body->velocity() == Vector3::zero())) return;
    isCollect = false;
    if (body) scene().Destroy(body);
    if (auto* box = GetComponent<engine::BoxCollider>()) box->setIsTrigger(true);
    node().setLayer(engine::LayerMask::kDefault);
}

void Attractable::OnTriggerEnter(engine::Collider& other) {
    if (!other.node().CompareTag(NameManager::Player)) return;
    // A piece already aboard, or one the recycler has taken and retagged, that meets the loader
    // again is not picked up a second time: the stack would count it twice and never empty.
    if (node().parent() == player.get() || !node().CompareTag(NameManager::Car)) return;
    if (LoadCarManager::carCount >= DataManager::gameData->loadCarCount) return;
    PickUp();
}

std::optional<Vector3> Attractable::SlotScale() const {
    const Vector3 room = LoadCarManager::slotSize;
    constexpr float kFlat = 1e-4f;
    if (room == Vector3::zero() || size.x < kFlat || size.y < kFlat || size.z < kFlat) return std::nullopt;
    return Vector3{room.x / size.x, room.y / size.y, room.z / size.z} * kSlotFill;
}

std::vector<Vector3> Attractable::FlightPath(Vector3 start, Vector3 slot) const {
    std::vector<Vector3> path;
    FlightPath(start, slot, path);
    return path;
}

void Attractable::FlightPath(Vector3 start, Vector3 slot, std::vector<Vector3>& out) const {
    const Vector3 control{(start.x + slot.x) * 0.5f, (start.y + slot.y) * 0.5f + kArcHeight,
                          (start.z + slot.z) * 0.5f};
    bezier_.Bezier2Path(start, control, slot, out);
}

void Attractable::PickUp() {
    engine::Node* loader = player.get();
    if (!loader) throw engine::MissingObject(NameManager::Player);
    engine::Node& self = node();
    self.SetParent(loader, true);
    // Aboard, the piece's trigger has nothing left to meet (the recycler takes cargo from the
    // loader's children), and riding on the loader it would be one more object the broadphase
    // moves at every step: a full stack would cost hundreds of them.
    if (auto* box = GetComponent<engine::BoxCollider>()) box->setEnabled(false);
    LeaveBrokenCar();
    const Vector3 slot = LoadCarManager::GetPos();
    // The tween keeps its own copy of the points: one list serves every pickup.
    static std::vector<Vector3> path;
    FlightPath(self.localPosition(), slot, path);
    FuncManager::GetManager<AudioManager>()->PlaySound(NameManager::SoundPickup, false, false);
    const engine::PathOptions options{
        .type = engine::PathType::Linear, .mode = engine::PathMode::Full3D, .resolution = 10};
    flying = true;
    // Shaped to its slot on the way, so it lands as one block of the stack.
    if (const std::optional<Vector3> scale = SlotScale())
        engine::Tweens::Scale(self, *scale, kFlightSeconds)->SetLink(this);
    engine::Tweens::LocalPath(self, path, kFlightSeconds, options)
        ->OnComplete([this] {
            flying = false;
            engine::Tweens::LocalRotate(node(), Vector3::zero(), kSquareUpSeconds,
                                        engine::RotateMode::Shortest)
                ->SetLink(this);
        })
        ->SetLink(this);
}

void Attractable::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider && collision.collider->node().CompareTag(NameManager::Ground)) touchGround = true;
}
