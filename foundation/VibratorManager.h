#pragma once
// Turns requests for short haptic pulses into device vibrations, at most one every 0.05 s, so a
// wheel rolling over a pile of cars buzzes rather than drones.
#include "platform/core/Component.h"

class VibratorManager : public engine::Component {
    ENGINE_COMPONENT(VibratorManager)

public:
    // The device may vibrate; false until a VibratorManager has woken.
    static inline bool vibratorEnable = false;
    // Seconds before the next vibration may start.
    static inline float timer = 0.0f;
    // Spacing the wheels keep between their requests.
    static inline float fInterval = 0.1f;

    static bool VibratorEnable() { return vibratorEnable; }
    // Also stores the flag, as 1 or 0.
    static void setVibratorEnable(bool enable);

    // A pulse of the given kind unless one started less than 0.05 s ago. The interval is unused.
    static void UpdateTrigger(int level, float interval);
    // A pulse of the given kind at once, if vibration is enabled.
    static void Trigger(int level);

    static constexpr float kSpacing = 0.05f;

protected:
    void Awake() override;
    void Update() override;
};
