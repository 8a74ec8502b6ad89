#pragma once
// What a purchase shows on the loader: sparks, "+N%" over it, and parts that grow with its levels.
#include "platform/core/Node.h"

namespace content {

// Puts the look and its watcher on the loader; after its body is built.
void AddUpgradeLook(engine::Node& player);

} // namespace content
