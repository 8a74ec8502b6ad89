#pragma once
// The windowed loop's pace in the browser: each frame ends by handing the page back to the
// browser until its next animation frame, which is also when the canvas shows what was drawn.
// While the tab is hidden no animation frame comes, so the game simply waits: it is paused, and
// comes back one frame later, not with the time it was away.
//
// In the page's fast mode frames run back to back at the loop's own frame time, undrawn: the page
// gets its turn between slices of them without waiting for an animation frame, and a frame is
// drawn only a few times a second.
namespace engine::render {

class Renderer;

namespace browser {

// Set by the page before the game starts (Module.scrapyardFast).
bool fastMode();

// Waits as the browser sets the pace; returns the time the next frame simulates, in seconds.
double NextFrame(Renderer& renderer, double frameTime);

} // namespace browser
} // namespace engine::render
