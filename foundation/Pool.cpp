#include "foundation/Pool.h"

#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace {

// Every node under `node`, by its path below the root, with its components' class names.
void ListComponents(const engine::Node& node, std::string& path,
                    std::map<std::string, std::vector<std::string_view>, std::less<>>& out) {
    auto& names = out[path];
    for (const auto& c : node.components()) names.push_back(c->typeName());
    for (const engine::Node* child : node.children()) {
        const std::size_t length = path.size();
        path.append("/").append(child->name());
        ListComponents(*child, path, out);
        path.resize(length);
    }
}

} // namespace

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
        freshComponents_.clear();
        std::string path;
        ListComponents(*copy, path, freshComponents_);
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

// Components beyond those a fresh copy has at this place (more of a class than it has, or of a
// class it lacks) are destroyed; the first of each class, the template's own, stay. Nodes a fresh
// copy does not have (something parented there by a user) are left alone.
void Pool::DropAddedComponents(engine::Node& node, std::string& path) const {
    const auto fresh = freshComponents_.find(path);
    if (fresh != freshComponents_.end()) {
        const std::vector<std::string_view>& allowed = fresh->second;
        const auto& components = node.components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            engine::Component* c = components[i].get();
            if (c->destroyPending()) continue;
            const std::string_view type = c->typeName();
            std::size_t before = 0;
            for (std::size_t j = 0; j < i; ++j)
                if (!components[j]->destroyPending() && components[j]->typeName() == type) ++before;
            if (before >= static_cast<std::size_t>(std::count(allowed.begin(), allowed.end(), type)))
                node.scene().Destroy(c);
        }
    }
    for (engine::Node* child : node.children()) {
        const std::size_t length = path.size();
        path.append("/").append(child->name());
        DropAddedComponents(*child, path);
        path.resize(length);
    }
}

void Pool::MakeFresh(engine::Node& object) const {
    // What its last user started on it (a flight, a fade) must not go on under the next one.
    engine::Tweens::Kill(object);
    path_.clear();
    DropAddedComponents(object, path_);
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
