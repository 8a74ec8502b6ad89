#pragma once
// The game's sound in the browser on an AudioWorklet, where the page may have one (a secure page
// in a current browser): the game mixes on its own thread as on the desktop and hands each frame's
// share to the worklet, which plays it on the browser's audio thread from a queue a tenth of a
// second deep, so a slow frame does not break the sound. Elsewhere SDL's own WebAudio output
// stays in use.
namespace engine::web {

// Installs the worklet backend; false when the page has no AudioWorklet.
bool StartWorkletAudio();
void StopWorkletAudio();
// Tops the worklet's queue up; called after every wait for the next frame.
void PumpAudio();

} // namespace engine::web
