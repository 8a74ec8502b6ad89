#pragma once
// The top bar: coins, iron and parts with their icons. The upgrade panel counts its numbers toward
// the game record; flying items land on the icons.
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace content {

// The bar's nodes as BuildHud made them. The builders that point things at the HUD (the flights'
// targets, the counters, the coin burst, the punching coin pill) are handed these, so a change to
// the bar's layout cannot leave them pointing at nothing.
struct HudNodes {
    engine::Ref<engine::Text> coins;
    engine::Ref<engine::Text> iron;
    engine::Ref<engine::Text> parts;
    // The coins' pill, which punches when money comes in.
    engine::Ref<engine::Node> coinsPill;
    // Where flying items land.
    engine::Ref<engine::Node> coinsIcon;
    engine::Ref<engine::Node> ironIcon;
    engine::Ref<engine::Node> partsIcon;
};

// Builds the bar, node "HUD" with "Coins", "Iron" and "Parts", under the screen canvas `canvas`.
HudNodes BuildHud(engine::Node& canvas);

} // namespace content
