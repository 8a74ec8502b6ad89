/*
 * Stores the points of a polyline and keeps a shared list of the enabled renderers, which all()
 * exposes. SetPosition only overwrites existing points, so the count must be set first, or
 * SetPositions used to replace points and count together.
 */
#include "platform/graphics/LineRenderer.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void LineRenderer::setPositionCount(int count) {
    // A negative count is raised to 0 before the cast, which would turn it into a huge size.
    points_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) throw std::out_of_range("LineRenderer point index");
    points_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) throw std::out_of_range("LineRenderer point index");
    return points_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    points_.assign(positions.begin(), positions.end());
}

void LineRenderer::OnEnable() {
    all_.push_back(this);
}

void LineRenderer::OnDisable() {
    std::erase(all_, this);
}

} // namespace engine
