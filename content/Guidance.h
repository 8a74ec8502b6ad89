#pragma once
// What leads the player: the chevron to the next goal with its hint, the HUD's numbers, and the
// machines' pad icons that light up while the loader stands in their zone.
#include "content/Hud.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace content {

// The big flat icons on the machinery's pads.
enum class PadIcon { Recycle, Ingot, Gear, Coin, Up };
// Lays `icon` on `pad` and lights both while the loader stands in `zone`.
void MarkPad(engine::Node& zone, engine::Node& pad, PadIcon icon);
// The chevron to the next goal with its hint, and the HUD's numbers; after the level flow.
void BuildGuidance(engine::Scene& scene, engine::Node& uiRoot, engine::Node& player, engine::Node& registry,
                   const HudNodes& hud);

} // namespace content
