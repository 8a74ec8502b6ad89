/*
 * Composes node placements into glm matrices and carries normals and bounds through them.
 */
#include "platform/graphics/Transforms.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

glm::mat4 LocalMatrix(const Node& node) {
    // Built as translation * rotation * scale, so a point is scaled first and moved last.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), node.localPosition().glm());
    m *= glm::mat4_cast(node.localRotation().glm());
    return glm::scale(m, node.localScale().glm());
}

glm::mat4 WorldMatrix(const Node& node) {
    glm::mat4 m(node.worldLinear());
    m[3] = glm::vec4(node.position().glm(), 1.0f);
    return m;
}

glm::mat3 NormalMatrix(const glm::mat4& model) {
    const glm::mat3 m(model);
    const float det = glm::determinant(m);
    if (std::fabs(det) < 1e-12f) return m; // squashed flat: any normal will do
    return glm::transpose(glm::inverse(m));
}

Bounds WorldBounds(const Bounds& local, const glm::mat4& model) {
    const glm::vec3 c = glm::vec3(model * glm::vec4(local.center.glm(), 1.0f));
    glm::vec3 e(0.0f);
    // Absolute values add up the box's farthest reach on each world axis. Half-extents (2, 1, 0)
    // turned 45 degrees about z give about 2.12 in both x and y.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::fabs(model[col][row]) * local.extents[col];
    return Bounds(Vector3(c), Vector3(e) * 2.0f);
}

} // namespace engine
