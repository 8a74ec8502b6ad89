#pragma once
// The panels under the UI root.
#include "platform/core/Node.h"

namespace content {

// The upgrade panel, settings button, effects.
void BuildPanels(engine::Node& uiRoot);

} // namespace content
