/*
 * Carries the player between stops: coming within dis starts a ride to the farthest stop, and
 * Arrive sets the player down and gives the joystick back. The moveing flag blocks a new ride from
 * Ride until Leave, which the trigger and collision callbacks call.
 */
#include "vehicle/CarPortal.h"

#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collision.h"
#include "platform/tween/Tweens.h"

#include <cstdio>
#include <string>

namespace {

// "(1.0, 2.5, -3.0)": one decimal per component, whatever the locale.
std::string Written(engine::Vector3 v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f, %.1f)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return buffer;
}

} // namespace

// As triggers, the boundary colliders report overlaps instead of blocking.
void CarPortal::Start() {
    for (auto& ref : boundary)
        if (engine::Collider* c = ref.get()) c->setIsTrigger(true);
}

void CarPortal::Update() {
    if (engine::VirtualCamera* camera = cmCamera.get())
        camera->setFieldOfView(
            engine::Mathf::Lerp(camera->fieldOfView(), isHome ? maxFieldView : minFieldView, 0.1f));
    const engine::Node* rider = player.get();
    // Distance alone would start a new ride in every frame the player stays near.
    if (!rider || moveing) return;
    if (engine::Vector3::Distance(node().position(), rider->position()) < dis) Ride();
}

void CarPortal::Ride() {
    moveing = true;
    if (engine::Node* stick = joystickObject.get()) stick->SetActive(false);
    player.get()->SetParent(&node(), true);
    // GetTarget also sets isHome, so the lens starts to change as the ride begins, not on arrival.
    const engine::Vector3 stop = GetTarget();
    engine::Tweens::Move(node(), stop, kRideTime)->OnComplete([this] { Arrive(); })->SetLink(this);
}

// moveing stays set here: the player is still within dis, and clearing it would start the ride
// back at once.
void CarPortal::Arrive() {
    if (engine::Node* rider = player.get()) rider->SetParent(nullptr, true);
    if (engine::Node* stick = joystickObject.get()) stick->SetActive(true);
}

engine::Vector3 CarPortal::GetTarget() {
    const engine::Vector3 here = node().position();
    engine::Vector3 best = engine::Vector3::zero();
    float bestDistance = 0.0f;
    for (const auto& ref : targets) {
        const engine::Node* stop = ref.get();
        if (!stop) continue;
        const float d = engine::Vector3::Distance(stop->position(), here);
        // Starting from 0 with a strict comparison, a stop the portal stands on is never picked,
        // and the first of two equally far stops wins. With stops at 0 and 40, a portal at 0 goes
        // to 40 and next time back to 0.
        if (d > bestDistance) {
            best = stop->position();
            bestDistance = d;
        }
    }
    // The first entry of targets is the destination, and a ride to any other place counts as going
    // home.
    const engine::Node* destination = targets.empty() ? nullptr : targets.front().get();
    if (destination && best == destination->position()) {
        engine::Log::Info("目的地：" + Written(best));
        isHome = false;
    } else {
        isHome = true;
        engine::Log::Info("Home：" + Written(best));
    }
    return best;
}

// Contacts with anything but the player leave the flag alone.
void CarPortal::Leave(const engine::Node& other) {
    if (!other.CompareTag(NameManager::Player)) return;
    moveing = false;
    engine::Log::Info("离开");
}

void CarPortal::OnTriggerExit(engine::Collider& other) {
    Leave(other.node());
}

void CarPortal::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider) Leave(collision.collider->node());
}
