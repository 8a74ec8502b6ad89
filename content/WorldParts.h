#pragma once
// The pieces every world builder uses: a node showing a mesh, a pad, a collider box.
#include "content/Models.h"
#include "platform/core/Node.h"
#include "platform/graphics/Material.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <string>

namespace content {

// A child node drawing `mesh` with its own lit material (the mesh's vertex colours show through).
engine::Node* AddMesh(engine::Node& parent, std::string name, const MeshPtr& mesh,
                      engine::Vector3 position = {}, engine::Quaternion rotation = {});
// Gives `node` a mesh filter and renderer of its own.
void ShowMesh(engine::Node& node, const MeshPtr& mesh, engine::ShaderKind shader = engine::ShaderKind::Lit);

// A flat pad with a bright border, so zones read as zones.
engine::Node* AddPad(engine::Node& level, const char* name, engine::Vector3 center, engine::Vector2 size,
                     engine::Color color);

// A solid or trigger box on `node`, sized to `size` around `center`.
void AddBox(engine::Node& node, engine::Vector3 size, engine::Vector3 center, bool trigger, int layer);

} // namespace content
