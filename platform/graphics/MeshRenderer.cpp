#include "platform/graphics/MeshRenderer.h"
#include "platform/core/StaticState.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/Transforms.h"

namespace engine {

// Lives here because every drawn scene links this file.
ENGINE_REGISTER_RESET(RenderSettings, [] { RenderSettings::light = SceneLight{}; });

void MeshRenderer::setMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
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

void MeshRenderer::OnDisable() {
    if (slot_ >= all_.size() || all_[slot_] != this) return;
    all_[slot_] = all_.back();
    all_[slot_]->slot_ = slot_;
    all_.pop_back();
}

} // namespace engine
