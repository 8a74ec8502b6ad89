#include "foundation/LevelGoal.h"

#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "platform/physics/Collider.h"

void LevelGoal::OnTriggerEnter(engine::Collider& other) {
    TryFinish(other);
}

// A loader that came in while the last car still stood (crushing it by the zone) wins as soon as
// that car breaks; LevelCompleted does nothing while the next yard loads.
void LevelGoal::OnTriggerStay(engine::Collider& other) {
    TryFinish(other);
}

void LevelGoal::TryFinish(const engine::Collider& other) {
    if (!other.node().CompareTag(NameManager::Player)) return;
    if (const engine::Node* container = cars.get())
        for (const engine::Node* car : container->children())
            if (car->activeSelf()) return;
    LevelManager::LevelCompleted();
}
