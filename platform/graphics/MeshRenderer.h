#pragma once
// Draws the mesh of the MeshFilter on its node with its own materials. Meshes are single-part,
// so the first material colours the whole mesh; the list is kept whole for code that walks
// every material of a renderer.
#include "platform/core/Component.h"
#include "platform/graphics/Material.h"
#include "platform/math/Bounds.h"

#include <memory>
#include <vector>

namespace engine {

class MeshFilter;

class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) { materials_.push_back(std::move(material)); }

    // The renderer's own materials: the first time they are asked for, any material handed in
    // (and perhaps shared with other renderers) is replaced by a copy, so changing one flashes
    // this renderer alone. nullptr when there is none.
    Material* material();
    const std::vector<std::shared_ptr<Material>>& materials();
    // The materials as handed in, without copying (drawing reads these).
    Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().get(); }
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    // Makes this the only material.
    void setMaterial(std::shared_ptr<Material> material);
    void setMaterials(std::vector<std::shared_ptr<Material>> materials);
    void setSharedMaterial(std::shared_ptr<Material> material) { setMaterial(std::move(material)); }

    // A soft blob on the ground under the object. Flat things (ground, pads) never cast one.
    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on) { castShadows_ = on; }

    MeshFilter* filter() const;
    // The mesh's bounds carried into the world: an axis-aligned box round the turned box.
    Bounds bounds() const;

    // Every enabled renderer of every live scene, in no particular order (the renderer's list).
    static const std::vector<MeshRenderer*>& all() { return all_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void TakeOwnership();

    std::vector<std::shared_ptr<Material>> materials_;
    bool castShadows_ = true;
    bool owned_ = false; // materials_ are copies made for this renderer
    std::size_t slot_ = 0;
    static inline std::vector<MeshRenderer*> all_;
};

} // namespace engine
