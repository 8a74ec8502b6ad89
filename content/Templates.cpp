/*
 * Each function here returns a template: a name paired with a function that fills in a root node
 * it is given. The root gets its mesh or UI parts and, for cars, the colliders and the component
 * that makes them crushable or bursts them apart. A car's two templates are named by its tag with
 * a different ending, so the name alone tells the kind and the state. What a crushed car pays is
 * also fixed here, per kind.
 */
#include "content/Templates.h"

#include "content/ClearOfHud.h"
#include "content/FragmentBurst.h"
#include "content/Layers.h"
#include "content/Palette.h"
#include "content/WorldParts.h"

#include "economy/MeshChange.h"
#include "foundation/NameManager.h"
#include "platform/core/Scene.h"
#include "platform/graphics/MeltDeformer.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

using engine::Node;
using engine::Template;
using engine::Vector3;

namespace content {
namespace {

// What one fragment of each kind pays out at the recycler: heavier kinds are worth more.
struct Worth {
    int coins;
    int parts;
};
Worth WorthOf(CarKind kind) {
    switch (kind) {
    case CarKind::Com:
        return {1, 1};
    case CarKind::Jeep:
        return {2, 1};
    case CarKind::JC:
        return {3, 2};
    }
    // A kind without a case above ends up here and pays the same as Com, one coin and one part.
    return {1, 1};
}

} // namespace

Template CarMeltTemplate(CarKind kind) {
    return Template(CarTag(kind) + NameManager::SMelt, [kind](Node& root) {
        const MeshPtr mesh = CarMesh(kind);
        ShowMesh(root, mesh);
        root.AddComponent<engine::MeltDeformer>();
        // The crush trigger covers the car and a little above it, where the loader's wheels are.
        const engine::Bounds b = mesh->bounds();
        // Raising the height by 1 and the centre by half of that keeps the bottom where the mesh's
        // is: a mesh from 0 to 1.5 gets a box from 0 to 2.5. The sides reach out 0.1 each.
        AddBox(root, b.size() + Vector3{0.2f, 1.0f, 0.2f}, b.center + Vector3{0, 0.5f, 0}, true,
               layers::CarBody);
        auto* crush = root.AddComponent<MeshChange>();
        const Worth w = WorthOf(kind);
        crush->coinCount = w.coins;
        crush->partCount = w.parts;
    });
}

Template CarShatterTemplate(CarKind kind) {
    return Template(CarTag(kind) + NameManager::SShatter, [kind](Node& root) {
        int i = 0;
        for (const Fragment& f : CarFragments(kind)) {
            // The running number keeps the names apart when fragments share a mesh.
            Node* piece = AddMesh(root, f.mesh->name + std::to_string(i++), f.mesh, f.position, f.rotation);
            const engine::Bounds b = f.mesh->bounds();
            // Solid, unlike the melt car's trigger, and with a body for each piece, so the pieces
            // move separately.
            AddBox(*piece, b.size(), b.center, false, layers::Car);
            piece->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.mass = 0.5f});
        }
        root.AddComponent<FragmentBurst>();
    });
}

Template CoinTemplate() {
    return Template(NameManager::PoolCoin,
                    [](Node& root) { ShowMesh(root, CoinMesh(), engine::ShaderKind::Lit); });
}

Template PartTemplate() {
    return Template(NameManager::PoolPart,
                    [](Node& root) { ShowMesh(root, PartMesh(), engine::ShaderKind::Lit); });
}

Template IronTemplate() {
    return Template(NameManager::PoolIron,
                    [](Node& root) { ShowMesh(root, IronMesh(), engine::ShaderKind::Lit); });
}

Template BridgeCostTemplate() {
    // A price tag standing over a closed bridge, in the world-space canvas.
    return Template(NameManager::PoolBridgeCost, [](Node& root) {
        auto* rect = root.AddComponent<engine::RectTransform>();
        rect->setSizeDelta({4.8f, 1.8f});
        // Turned up to face the camera looking down on it, and kept clear of the HUD.
        root.setLocalRotation(engine::Quaternion::Euler(55, 0, 0));
        root.AddComponent<ClearOfHud>();
        auto* back = root.AddComponent<engine::Image>();
        back->setSprite(engine::Sprites::RoundedRect(24));
        back->setColor(palette::panel);
        Node* label = root.scene().CreateNode("Text", &root);
        auto* labelRect = label->AddComponent<engine::RectTransform>();
        // Leaves a margin of 0.1 inside the panel on each side.
        labelRect->setSizeDelta({4.6f, 1.6f});
        auto* text = label->AddComponent<engine::Text>();
        // The template is not told any bridge's price, so the label starts at zero.
        text->setText("0");
        text->setFontSize(1.3f);
        text->setBold(true);
        text->setColor(palette::coin);
    });
}

} // namespace content
