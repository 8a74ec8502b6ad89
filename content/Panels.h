#pragma once
// The panels under the UI root.
#include "content/Hud.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "ui/CoinEffectMgr.h"

#include <functional>

namespace content {

// What the other builders are handed of the panels.
struct PanelNodes {
    // The burst of coins onto the HUD's coin counter.
    engine::Ref<CoinEffectMgr> coinBurst;
};

// The upgrade panel (counting on the counters of `hud`), settings button, effects. `saveRecord`,
// when set, adds the record switch to the settings fold-out.
PanelNodes BuildPanels(engine::Node& uiRoot, const HudNodes& hud, std::function<void()> saveRecord = {});

} // namespace content
