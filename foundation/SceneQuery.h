#pragma once
// While a scene built in one scope wakes, nodes later in the hierarchy are not yet active in it,
// though they will be by the end of the wake. Start-up code that asks "is this active?" of other
// nodes judges by their own flags and those of their ancestors instead.
#include "platform/core/Component.h"
#include "platform/core/Node.h"

inline bool ActiveInScene(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->parent())
        if (!n->activeSelf() || n->destroyPending()) return false;
    return true;
}

inline bool ActiveInScene(const engine::Component& component) {
    return component.enabled() && !component.destroyPending() && ActiveInScene(component.node());
}
