#pragma once
// Vibration on the desktop: a game controller's rumble or an SDL haptic device, when one is
// plugged in. Without one, the recording backend stays and nothing is felt.
namespace engine::render {

bool StartSdlHaptics();

} // namespace engine::render
