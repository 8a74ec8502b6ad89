/*
 * Assembles the basic pieces of a level from nodes and components. AddPad goes through AddMesh,
 * and AddMesh through ShowMesh, so a change to the renderer there reaches all three. Drawing adds
 * no collider; that takes a separate AddBox call.
 */
#include "content/WorldParts.h"

#include "platform/core/Scene.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"

#include <utility>

using engine::Node;
using engine::Vector3;

namespace content {

void ShowMesh(Node& node, const MeshPtr& mesh, engine::ShaderKind shader) {
    node.AddComponent<engine::MeshFilter>(mesh);
    node.AddComponent<engine::MeshRenderer>(engine::Material::Create(shader, engine::Color::white()));
}

Node* AddMesh(Node& parent, std::string name, const MeshPtr& mesh, Vector3 position,
              engine::Quaternion rotation) {
    Node* n = parent.scene().CreateNode(std::move(name), &parent);
    n->setLocalPosition(position);
    n->setLocalRotation(rotation);
    ShowMesh(*n, mesh);
    return n;
}

Node* AddPad(Node& level, const char* name, Vector3 center, engine::Vector2 size, engine::Color color) {
    return AddMesh(level, name, PadMesh(size, color), center);
}

// The layer belongs to the node, not to the box: a second call with another layer changes it for
// the first box too.
void AddBox(Node& node, Vector3 size, Vector3 center, bool trigger, int layer) {
    node.setLayer(layer);
    node.AddComponent<engine::BoxCollider>(
        engine::BoxCollider::Def{.center = center, .size = size, .isTrigger = trigger});
}

} // namespace content
