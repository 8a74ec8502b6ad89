#pragma once
// The SDL sound-card backend: mixes every playing source, with short fades where a sound starts,
// stops or is cut off, so nothing clicks.
namespace engine::render {

// Installs it; false (the silent backend stays) when there is no audio device, as under CI.
bool StartSdlAudio();
// Closes the device and goes back to the silent backend.
void StopSdlAudio();

} // namespace engine::render
