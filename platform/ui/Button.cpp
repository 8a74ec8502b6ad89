#include "platform/ui/Button.h"
#include "platform/core/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace engine {

void UiEvent::Invoke(Component& owner, const char* hook) {
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count && i < handlers_.size(); ++i) {
        // A copy: a handler may clear the list while it runs.
        auto handler = handlers_[i];
        owner.scene().Invoke(owner, hook, [&] { handler(); });
    }
}

Graphic* Button::targetGraphic() const {
    if (Graphic* g = target_.get()) return g;
    return node().GetComponent<Image>();
}

void Button::Click() {
    if (!isActiveAndEnabled() || !interactable_) return;
    onClick.Invoke(*this);
}

void Button::SetPressed(bool on) {
    pressed_ = on;
    ShowState();
}

void Button::ShowState() {
    Graphic* g = targetGraphic();
    if (!g) return;
    if (!interactable_)
        g->setTint(disabledTint);
    else
        g->setTint(pressed_ ? pressedTint : normalTint);
}

// Interactable may be flipped by game code at any time; the look follows at the end of the frame.
void Button::LateUpdate() {
    ShowState();
}

void Button::OnDisable() {
    pressed_ = false;
    ShowState();
}

} // namespace engine
