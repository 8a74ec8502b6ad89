#pragma once
// The pool templates: cars, broken cars, coins, parts, iron, the bridge price label.
#include "content/Models.h"
#include "platform/core/Template.h"

namespace content {

engine::Template CarMeltTemplate(CarKind kind);
engine::Template CarShatterTemplate(CarKind kind);
engine::Template CoinTemplate();
engine::Template PartTemplate();
engine::Template IronTemplate();
engine::Template BridgeCostTemplate();

} // namespace content
