/*
 * Sets the shared camera view to its maximum when the player's collider enters and to its minimum
 * when it leaves; bridge zones write the same value, so the latest event wins.
 */
#include "vehicle/FloorController.h"

#include "foundation/NameManager.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "vehicle/CameraControl.h"

void FloorController::OnTriggerEnter(engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Player)) CameraControl::fieldView = CameraControl::maxFieldView;
}

void FloorController::OnTriggerExit(engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Player)) CameraControl::fieldView = CameraControl::minFieldView;
}
