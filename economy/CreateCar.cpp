#include "economy/CreateCar.h"

#include "economy/MeshChange.h"
#include "platform/core/Time.h"

void CreateCar::Start() {
    CreateCars();
}

void CreateCar::Update() {
    if (isCreate) SpawnBatch();
    if (engine::Node* container = carCollect.get()) BringBack(*container);
}

void CreateCar::BringBack(engine::Node& container) {
    // By index: waking a car runs its hooks, which must not trip up the walk.
    for (int i = 0; i < container.childCount(); ++i) {
        engine::Node* car = container.GetChild(i);
        if (car->activeSelf()) continue;
        auto* crush = car->GetComponent<MeshChange>();
        if (!crush) continue;
        if (crush->reCreateTime <= 0.0f)
            car->SetActive(true);
        else
            crush->reCreateTime -= engine::Time::deltaTime();
    }
}
