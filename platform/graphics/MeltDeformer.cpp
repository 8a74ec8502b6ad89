/*
 * Flattens a private copy of a node's mesh according to a melt amount. TakeUpMesh keeps the intact
 * mesh as original_ and shows the copy in its place; Deform computes each result from original_,
 * so repeated changes don't add up and lowering the amount restores the shape. Setters only mark
 * the copy dirty, and LateUpdate or a direct Apply does the work.
 */
#include "platform/graphics/MeltDeformer.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/Transforms.h"
#include "platform/math/Mathf.h"

namespace engine {

void MeltDeformer::setAmount(float amount) {
    if (amount == amount_) return;
    amount_ = amount;
    dirty_ = true;
}

void MeltDeformer::setDynamicMesh(bool on) {
    dynamicMesh_ = on;
    if (copy_) copy_->setDynamic(on);
}

void MeltDeformer::TakeUpMesh(bool force) {
    MeshFilter* filter = node().GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return;
    if (copy_ && filter->sharedMesh() == copy_ && !force) return;
    // Forcing while our own copy is shown starts again from the mesh it was made from.
    std::shared_ptr<const Mesh> source = filter->sharedMesh();
    if (source == copy_ && original_) source = original_;
    original_ = std::move(source);
    copy_ = std::make_shared<Mesh>(*original_);
    // The copied mesh brought its source's flag with it, so ours is set again.
    copy_->setDynamic(dynamicMesh_);
    scratch_.assign(original_->vertices().begin(), original_->vertices().end());
    filter->setMesh(copy_);
    // A fresh copy is intact, so the current amount has to be applied to it.
    dirty_ = true;
}

void MeltDeformer::Apply() {
    if (!copy_) TakeUpMesh();
    if (!copy_) return;
    // Cleared only after TakeUpMesh, which sets it. With no mesh to take up it stays set, and a
    // pending change is tried again next frame.
    dirty_ = false;
    Deform(Mathf::Clamp01(amount_ / kFullyCrushed));
}

void MeltDeformer::Deform(float t) {
    const auto& from = original_->vertices();
    const Bounds b = original_->bounds();
    const float ground = b.min().y;
    // A flat mesh has no height; 1 avoids dividing by zero.
    const float height = b.size().y > 0.0f ? b.size().y : 1.0f;
    // At the default crushedHeight_ of 0.22, t = 0.5 keeps 1 - 0.78 * 0.5 = 0.61 of the height.
    const float keep = 1.0f - (1.0f - crushedHeight_) * t;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const Vector3 p = from[i];
        const float up = (p.y - ground) / height;
        // At full crush with a spread of 0.18 the top widens by 1.18 and the bottom by 1.108.
        const float widen = 1.0f + spread_ * t * (0.6f + 0.4f * up);
        scratch_[i] = {b.center.x + (p.x - b.center.x) * widen, ground + (p.y - ground) * keep,
                       b.center.z + (p.z - b.center.z) * widen};
    }
    copy_->SetVertices(scratch_);
    if (t > 0.0f)
        copy_->RecalculateNormals();
    else
        copy_->SetNormals(original_->normals());
}

void MeltDeformer::LateUpdate() {
    if (dirty_) Apply();
    if (drawGizmos_ && copy_ && DebugDraw::visible())
        DebugDraw::DrawWireBox(WorldBounds(copy_->bounds(), WorldMatrix(node())), Color::Hex(0xF28C28));
}

} // namespace engine
