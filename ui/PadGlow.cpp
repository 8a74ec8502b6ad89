/*
 * Switches the pad's material to a flashing shader when a collider tagged as the player enters,
 * and back when it leaves or the component is disabled.
 */
#include "ui/PadGlow.h"

#include "foundation/NameManager.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"

void PadGlow::OnTriggerEnter(engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Player)) Light(true);
}

void PadGlow::OnTriggerExit(engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Player)) Light(false);
}

void PadGlow::OnDisable() {
    Light(false);
}

void PadGlow::Light(bool on) {
    // Set before the lookups, so lit() is right even without a pad, renderer or material.
    lit_ = on;
    engine::Node* n = pad.get();
    auto* renderer = n ? n->GetComponent<engine::MeshRenderer>() : nullptr;
    engine::Material* m = renderer ? renderer->material() : nullptr;
    if (!m) return;
    m->setShader(on ? engine::ShaderKind::Flash : engine::ShaderKind::Lit);
    m->SetColor("_LightColor", color);
    m->SetColor("_Speed", engine::Color(6, 6, 6, 6));
}
