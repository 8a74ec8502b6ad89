/*
 * Keeps the list of enabled renderers and gives each one private copies of its materials on
 * demand. Handed-in materials stay shared until a caller asks through material() or materials();
 * setting new ones starts that over.
 */
#include "platform/graphics/MeshRenderer.h"
#include "platform/core/StaticState.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/Transforms.h"

namespace engine {

// Lives here because every drawn scene links this file.
ENGINE_REGISTER_RESET(RenderSettings, [] { RenderSettings::light = SceneLight{}; });

// Runs once per set of materials and keeps null entries null. A pointer taken from
// sharedMaterial() before this refers to the old material, not to the copy now in use.
void MeshRenderer::TakeOwnership() {
    if (owned_) return;
    for (auto& m : materials_)
        if (m) m = std::make_shared<Material>(*m);
    owned_ = true;
}

Material* MeshRenderer::material() {
    TakeOwnership();
    return sharedMaterial();
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    TakeOwnership();
    return materials_;
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> material) {
    materials_.assign(1, std::move(material));
    owned_ = false;
}

void MeshRenderer::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_ = false;
}

MeshFilter* MeshRenderer::filter() const {
    return node().GetComponent<MeshFilter>();
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* f = filter();
    if (!f || !f->mesh()) return Bounds(node().position(), Vector3::zero());
    return WorldBounds(f->mesh()->bounds(), WorldMatrix(node()));
}

void MeshRenderer::OnEnable() {
    slot_ = all_.size();
    all_.push_back(this);
}

// The last renderer moves into the freed slot and learns its new index, so no search is needed.
// The first test makes a disable without a matching enable do nothing.
void MeshRenderer::OnDisable() {
    if (slot_ >= all_.size() || all_[slot_] != this) return;
    all_[slot_] = all_.back();
    all_[slot_]->slot_ = slot_;
    all_.pop_back();
}

} // namespace engine
