/*
 * Update turns the wheel while the vehicle moves and counts time down every frame, driving or not;
 * OnTriggerStay pulses once time is below zero, then refills it.
 */
#include "vehicle/SpinWheel.h"

#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/NameManager.h"
#include "foundation/VibratorManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "vehicle/PlayerController.h"

void SpinWheel::Start() {
    audioManager = FuncManager::GetManager<AudioManager>();
}

void SpinWheel::Update() {
    const float dt = engine::Time::deltaTime();
    if (PlayerController::moving) {
        const float degrees = DataManager::gameData->rotationSpeed().ToFloat() * dt;
        node().Rotate({degrees, 0.0f, 0.0f});
    }
    time -= dt;
}

void SpinWheel::OnTriggerStay(engine::Collider& other) {
    // A substring match, so longer tags containing the car text count too.
    if (other.node().tag().find(NameManager::Car) == std::string::npos) return;
    if (!PlayerController::moving || time >= 0.0f) return;
    // Returning before the refill leaves the pulse due as soon as vibration is switched on.
    if (audioManager->vibratorSwitch() != 1) return;
    VibratorManager::UpdateTrigger(1, 1.25f);
    time = VibratorManager::fInterval;
}
