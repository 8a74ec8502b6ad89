#pragma once
// The line that tells the player while progress cannot be saved.
#include "platform/core/Node.h"

namespace content {

// The SaveNotice at the screen's foot, under the UI root.
void BuildSaveNotice(engine::Node& uiRoot);

} // namespace content
