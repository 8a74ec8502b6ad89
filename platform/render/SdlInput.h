#pragma once
// SDL events into engine::Input: keys, mouse buttons and motion, and touches (the first finger
// also drives the pointer). SDL's window coordinates (points, origin top-left) become screen
// pixels with the origin at the bottom-left.
union SDL_Event;

namespace engine::render {

void HandleInputEvent(const SDL_Event& event);

} // namespace engine::render
