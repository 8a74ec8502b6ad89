#include "platform/core/Component.h"

#include "platform/core/Scene.h"

namespace engine {

Component::~Component() = default;

Scene& Component::scene() const {
    return node_->scene();
}

const std::string& Component::name() const {
    return node_->name();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node_) return;
    if (enabled)
        node_->scene().Activate(this);
    else
        node_->scene().Deactivate(this);
}

} // namespace engine
