#pragma once
// A node's placement as a matrix, the same placement Node::TransformPoint applies
// (parent, then position, rotation, scale), for drawing and for world-space bounds.
#include "platform/core/Node.h"
#include "platform/math/Bounds.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

namespace engine {

glm::mat4 LocalMatrix(const Node& node);
glm::mat4 WorldMatrix(const Node& node);
// The matrix that carries normals: the inverse transpose of the upper 3x3.
glm::mat3 NormalMatrix(const glm::mat4& model);
// The axis-aligned box round a local box carried by `model`.
Bounds WorldBounds(const Bounds& local, const glm::mat4& model);

} // namespace engine
