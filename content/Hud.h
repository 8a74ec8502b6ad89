#pragma once
// The top bar: coins, iron and parts with their icons. The upgrade panel counts its numbers toward
// the game record; flying items land on the icons.
#include "platform/core/Node.h"

namespace engine {
class Text;
}

namespace content {

struct HudCounters {
    engine::Text* coins = nullptr;
    engine::Text* iron = nullptr;
    engine::Text* parts = nullptr;
};

// Builds the bar, node "HUD" with "Coins", "Iron" and "Parts", under the screen canvas `canvas`.
HudCounters BuildHud(engine::Node& canvas);
// The counters of the bar built under `canvas`; members are null when it has none.
HudCounters FindHud(const engine::Node& canvas);

} // namespace content
