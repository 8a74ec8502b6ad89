#pragma once
// Alpha and interactivity for a whole subtree of UI.
#include "platform/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
public:
    float alpha() const { return alpha_; }
    // Kept within 0..1.
    void setAlpha(float a);
    // Buttons below work only while every group above them is interactable.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // While false, presses pass through everything below as if it were not there.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

} // namespace engine
