#include "foundation/LevelGoal.h"

#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "platform/physics/Collider.h"

void LevelGoal::OnTriggerEnter(engine::Collider& other) {
    if (!other.node().CompareTag(NameManager::Player)) return;
    if (const engine::Node* container = cars.get())
        for (const engine::Node* car : container->children())
            if (car->activeSelf()) return;
    LevelManager::LevelCompleted();
}
