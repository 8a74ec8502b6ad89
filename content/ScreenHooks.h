#pragma once
// The floors below the screen (the level flow, the recycler, the collect flights) cannot include
// ui/; each offers a hook instead, and this is where the scene points them at the panels.
#include "platform/core/Node.h"

namespace content {

// Points the hooks at the panels and the HUD under `uiRoot`: a won level shows the level-complete
// panel, a level brought in writes its number on the level label, the loader in the upgrade zone
// slides the upgrade panel up (and down as it leaves), and flights land under `uiRoot`. BuildGame
// calls it once the UI is built; a test that builds its own panels calls it the same way.
void ConnectScreen(engine::Node& uiRoot);

} // namespace content
