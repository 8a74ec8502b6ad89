#pragma once
// Crushes a node's mesh by a melt amount: 0 is the intact mesh, 100 fully crushed (amounts past
// 100 stay fully crushed). As the amount rises the mesh sinks toward its own lowest point and
// spreads a little sideways, the top more than the bottom, like a car flattened from above.
//
// The deformer works on its own copy of the MeshFilter's mesh, taken up on first need, so the
// shared mesh of the recipe and the other copies stay intact. The copy is rewritten only when
// the amount has changed, once per frame at most.
#include "platform/core/Component.h"
#include "platform/graphics/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

class MeltDeformer : public Component {
    ENGINE_COMPONENT(MeltDeformer)
public:
    static constexpr float kFullyCrushed = 100.0f;

    float amount() const { return amount_; }
    void setAmount(float amount);

    // Makes the MeshFilter show a private copy of its mesh. A mesh already taken up is kept,
    // unless `force` is set: then the filter's current mesh is copied afresh (a pooled car whose
    // filter was given a new mesh).
    void TakeUpMesh(bool force = false);
    bool hasMesh() const { return copy_ != nullptr; }
    // The mesh as it was taken up, before any melting.
    const Mesh* original() const { return original_.get(); }

    // Share of the intact height left at full crush, and the sideways spread added at the top.
    float crushedHeight() const { return crushedHeight_; }
    void setCrushedHeight(float share) { crushedHeight_ = share; }
    float spread() const { return spread_; }
    void setSpread(float share) { spread_ = share; }

    // Marks the copy as rewritten often, so the renderer streams it.
    bool dynamicMesh() const { return dynamicMesh_; }
    void setDynamicMesh(bool on);
    // Draws the melted mesh's bounds among the debug markers.
    bool drawGizmos() const { return drawGizmos_; }
    void setDrawGizmos(bool on) { drawGizmos_ = on; }

    // Brings the copy up to the current amount now rather than at the end of the frame.
    void Apply();

    void LateUpdate() override;

private:
    void Deform(float t);

    float amount_ = 0.0f;
    float crushedHeight_ = 0.22f;
    float spread_ = 0.18f;
    bool dirty_ = false;
    bool dynamicMesh_ = true;
    bool drawGizmos_ = false;
    std::shared_ptr<const Mesh> original_;
    std::shared_ptr<Mesh> copy_;
    std::vector<Vector3> scratch_;
};

} // namespace engine
