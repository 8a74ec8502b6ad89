/*
 * Sets the world rotation anew on each Update, because the parent's later turns would otherwise
 * carry the element along.
 */
#include "ui/UIDirectionControl.h"

#include "platform/core/Node.h"

void UIDirectionControl::Start() {
    if (const engine::Node* parent = node().parent()) m_RelativeRotation = parent->localRotation();
}

void UIDirectionControl::Update() {
    if (m_UseRelativeRotation) node().setRotation(m_RelativeRotation);
}
