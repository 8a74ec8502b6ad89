#include "vehicle/MoveLimit.h"

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"

void MoveLimit::HoldAtWall(const engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Wall)) DataManager::gameData->speed = 0;
}

void MoveLimit::OnTriggerEnter(engine::Collider& other) {
    HoldAtWall(other);
}

void MoveLimit::OnTriggerStay(engine::Collider& other) {
    HoldAtWall(other);
}

void MoveLimit::OnTriggerExit(engine::Collider& other) {
    if (other.node().CompareTag(NameManager::Wall))
        DataManager::gameData->speed = DataManager::gameData->maxSpeed;
}
