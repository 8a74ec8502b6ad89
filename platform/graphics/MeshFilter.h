#pragma once
// Holds the mesh a node shows. Meshes are shared between the copies of a recipe until something
// (a deformer) gives one copy its own.
#include "platform/core/Component.h"
#include "platform/graphics/Mesh.h"

#include <memory>

namespace engine {

class MeshFilter : public Component {
    ENGINE_COMPONENT(MeshFilter)
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}

    Mesh* mesh() const { return mesh_.get(); }
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

} // namespace engine
