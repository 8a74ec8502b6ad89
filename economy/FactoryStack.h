#pragma once
// What the iron and part factories share: the places of their output stack, the hand-over of the
// pieces waiting there, and the stock counter on the building.
#include "platform/core/Node.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <queue>
#include <vector>

namespace engine {
class Text;
}

namespace factory {

inline constexpr int kStackLayers = 20;

// Empties `places`, then adds every column of `columns` (its children, in order) layer by layer,
// `height` apart.
void LoadPlaces(std::queue<engine::Vector3>& places, const engine::Node& columns, float height);

// Launches every piece in `container` that carries its collect flight; `scratch` holds the list
// taken before the first launch moves a piece away.
void LaunchWaiting(const engine::Node& container, std::vector<engine::Node*>& scratch);

// Shows "current/maximum" on `label`, touching it only when the text changes.
void ShowStock(engine::Text* label, std::int32_t current, std::int32_t maximum);

} // namespace factory
