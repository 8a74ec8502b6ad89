#include "foundation/Pool.h"

#include "platform/core/Errors.h"
#include "platform/core/Scene.h"

void Pool::Initialize(engine::Node& container) {
    queue.clear();
    parent = &container;
    freshKnown_ = false;
    handedOut_ = 0;
    for (std::int32_t i = 0; i < size; ++i) queue.emplace_back(Copy());
}

engine::Node* Pool::Copy() {
    engine::Node& container = *parent;
    engine::Node* copy = container.scene().Instantiate(template_, &container);
    copy->SetActive(false);
    if (!freshKnown_) {
        fresh_ = {copy->name(),          copy->tag(),        copy->layer(),
                  copy->localPosition(), copy->localScale(), copy->localRotation()};
        freshKnown_ = true;
    }
    return copy;
}

// Objects destroyed by their callers leave the queue on the way.
engine::Node* Pool::TakeSwitchedOff() {
    for (auto it = queue.begin(); it != queue.end();) {
        engine::Node* object = it->get();
        if (!object || object->destroyPending()) {
            it = queue.erase(it);
            continue;
        }
        if (!object->activeSelf()) {
            queue.erase(it);
            return object;
        }
        ++it;
    }
    return nullptr;
}

void Pool::MakeFresh(engine::Node& object) const {
    if (engine::Node* container = parent.get(); container && object.parent() != container)
        object.SetParent(container, false);
    object.setName(fresh_.name);
    object.setTag(fresh_.tag);
    object.setLayer(fresh_.layer);
    object.setLocalPosition(fresh_.position);
    object.setLocalRotation(fresh_.rotation);
    object.setLocalScale(fresh_.scale);
}

// The single reuse rule: an object its caller has switched off goes round again, set back to how
// a fresh copy stands; while every object is in use a new copy is made. Objects in use are never
// handed out twice.
engine::Node* Pool::AvailableObject() {
    engine::Node* object = TakeSwitchedOff();
    if (object)
        MakeFresh(*object);
    else
        object = Copy();
    queue.emplace_back(object);
    if (handedOut_ < INT32_MAX) ++handedOut_;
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
