#include "foundation/Pool.h"

#include "platform/core/Errors.h"
#include "platform/core/Scene.h"

void Pool::Initialize(engine::Node& container) {
    queue.clear();
    parent = &container;
    for (std::int32_t i = 0; i < size; ++i) queue.emplace_back(Copy());
}

engine::Node* Pool::Copy() {
    engine::Node& container = *parent;
    engine::Node* copy = container.scene().Instantiate(template_, &container);
    copy->SetActive(false);
    return copy;
}

// The single reuse rule: the oldest object goes round again while it is in use; otherwise a new
// copy is made, so whatever a caller did to an object it was handed never reaches later callers.
// A destroyed head counts as not in use.
engine::Node* Pool::AvailableObject() {
    engine::Node* object = nullptr;
    if (!queue.empty()) {
        engine::Node* head = queue.front().get();
        if (head && head->activeInHierarchy()) {
            object = head;
            queue.pop_front();
        }
    }
    if (!object) object = Copy();
    queue.emplace_back(object);
    return object;
}

void Pool::DesAll() {
    for (const engine::Ref<engine::Node>& ref : queue)
        if (engine::Node* object = ref.get()) object->SetActive(false);
}

engine::Node* Pool::PreparedObject() {
    engine::Node* object = AvailableObject();
    object->SetActive(true);
    return object;
}

engine::Node* Pool::PreparedObject(engine::Vector3 position) {
    engine::Node* object = PreparedObject();
    object->setPosition(position);
    return object;
}

engine::Node* Pool::PreparedObject(engine::Vector3 position, engine::Quaternion rotation) {
    engine::Node* object = PreparedObject(position);
    object->setRotation(rotation);
    return object;
}

engine::Node* Pool::PreparedObject(engine::Vector3 position, engine::Quaternion rotation,
                                   engine::Vector3 localScale) {
    engine::Node* object = PreparedObject(position, rotation);
    object->setLocalScale(localScale);
    return object;
}
