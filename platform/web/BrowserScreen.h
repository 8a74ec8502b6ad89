#pragma once
// The screen's safe area in the browser: what the phone's notch, rounded corners and home bar
// cover of the canvas, from the insets the page measures (Module.scrapyardSafeInsets, CSS pixels
// of the viewport) turned into the canvas's own pixels.
namespace engine::web {

// Reads the insets now and hands them to Screen.
void FollowSafeArea();

} // namespace engine::web
