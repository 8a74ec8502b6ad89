#include "economy/MeshChange.h"

#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "foundation/VibratorManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "vehicle/Attractable.h"
#include "vehicle/PlayerController.h"

namespace {
// Layer of pieces that are still falling into place as cargo.
constexpr int kCargoLayer = 11;
// Medium impact, the feel of a car giving way.
constexpr int kCrushVibration = 2;
constexpr float kCrushVibrationInterval = 1.25f;
} // namespace

void MeshChange::Awake() {
    melt = GetComponent<engine::MeltDeformer>();
}

void MeshChange::OnEnable() {
    if (engine::MeltDeformer* m = melt.get()) m->setAmount(0.0f);
    isPressed = false;
    reCreateTime = standardTime;
}

void MeshChange::OnTriggerStay(engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Player)) CrushStep();
}

// The amount is tested before it is raised, so the step that reaches the limit may pass it, and
// the car counts as crushed one step later.
void MeshChange::CrushStep() {
    if (melt->amount() < static_cast<float>(maxAmount)) {
        if (PlayerController::moving) {
            // One crunch as the wheels first bite, not one every step of the crush.
            if (melt->amount() <= 0.0f) PlayCue(NameManager::SoundSmash, true);
            melt->setAmount(melt->amount() + DataManager::gameData->weight.ToFloat());
        }
        return;
    }
    isPressed = true;
}

float MeshChange::Weight() {
    if (!DataManager::gameData) throw engine::MissingObject("DataManager.gameData");
    return DataManager::gameData->weight.ToFloat();
}

void MeshChange::Update() {
    if (isPressed) Swap();
}

void MeshChange::Swap() {
    // Deactivating first makes the swap happen once: only a re-enable clears isPressed.
    node().SetActive(false);
    shatterName_.assign(node().name()).append(NameManager::SShatter);
    engine::Node* broken = LPoolManager::Release(shatterName_, node().position(), node().rotation());
    broken->SetActive(true);
    for (engine::Node* piece : broken->children()) TurnIntoCargo(*piece);
    PlayCue(NameManager::SoundGlassbreak, true);
    if (FuncManager::GetManager<AudioManager>()->vibratorSwitch() == 1)
        VibratorManager::UpdateTrigger(kCrushVibration, kCrushVibrationInterval);
}

void MeshChange::TurnIntoCargo(engine::Node& piece) const {
    piece.setTag(NameManager::Car);
    piece.setLayer(kCargoLayer);
    auto* cargo = piece.AddComponent<Attractable>();
    cargo->originTag = node().tag();
    cargo->partCount = partCount;
    cargo->coinCount = coinCount;
}
