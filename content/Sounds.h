#pragma once
// The game's sounds: synthesised clips under the audio manager, the loader's hum, the buttons' click.
#include "platform/core/Node.h"

namespace content {

// Synthesised sounds under the audio manager, one node a sound, named after it.
void AddSounds(engine::Node& audioManager);
// The engine's hum on the loader, following its speed.
void AddEngineHum(engine::Node& player);
// The click of the panels' buttons (the buy buttons sound their purchase or refusal instead).
void AddClickSounds(engine::Node& uiRoot);

} // namespace content
