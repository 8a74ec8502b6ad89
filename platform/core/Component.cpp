/*
 * Numbers component classes and passes enabling changes to the scene; scene and name are read
 * through the node, so they need one attached.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

Component::~Component() = default;

std::uint32_t Component::ClassIdOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::uint32_t> ids;
    // The size is read before the insertion, so new classes get 0, 1, 2 in turn.
    return ids.try_emplace(std::type_index(type), static_cast<std::uint32_t>(ids.size())).first->second;
}

Scene& Component::scene() const {
    return node_->scene();
}

const std::string& Component::name() const {
    return node_->name();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without a node, only the flag changes.
    if (!node_) return;
    if (enabled)
        node_->scene().Activate(this);
    else
        node_->scene().Deactivate(this);
}

} // namespace engine
