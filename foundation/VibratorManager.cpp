/*
 * Gates device vibration behind a stored switch and a spacing timer. Awake loads the switch,
 * Update runs the timer down, and UpdateTrigger checks the timer before calling Trigger, which
 * checks the switch and picks the pulse.
 */
#include "foundation/VibratorManager.h"

#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/device/Vibration.h"
#include "platform/store/Settings.h"

#include <string>

namespace {
const std::string kEnableKey = "VibratorEnable";
}

ENGINE_REGISTER_RESET(VibratorManager, [] {
    VibratorManager::vibratorEnable = false;
    VibratorManager::timer = 0.0f;
    VibratorManager::fInterval = 0.1f;
});

void VibratorManager::Awake() {
    // With nothing stored the default 1 enables vibration, and the setter writes the result
    // straight back.
    setVibratorEnable(engine::Settings::GetInt(kEnableKey, 1) == 1);
}

void VibratorManager::Update() {
    if (timer > 0.0f) timer -= engine::Time::deltaTime();
}

void VibratorManager::setVibratorEnable(bool enable) {
    vibratorEnable = enable;
    engine::Settings::SetInt(kEnableKey, enable ? 1 : 0);
}

void VibratorManager::UpdateTrigger(int level, float /*interval*/) {
    if (timer > 0.0f) return;
    Trigger(level);
    // At 0.016 s a frame, 0.05 takes four updates to run out. Direct Trigger calls neither check
    // nor restart it.
    timer = kSpacing;
}

void VibratorManager::Trigger(int level) {
    if (!vibratorEnable) return;
    // The two impacts the game asks for are tuned here; the other kinds keep the device's pulse.
    switch (level) {
    case engine::Vibration::kLight:
        engine::Vibration::Vibrate(level, 0.020f, 40);
        break;
    case engine::Vibration::kMedium:
        engine::Vibration::Vibrate(level, 0.040f, 120);
        break;
    default:
        engine::Vibration::Vibrate(level);
        break;
    }
}
