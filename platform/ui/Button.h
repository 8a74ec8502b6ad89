#pragma once
// A pressable control. A press that lands on one of its graphics (or a graphic below it in the
// hierarchy) and is released over it again clicks it; while held its graphic shows the pressed
// tint. Click handlers run through the scene's exception policy, one at a time.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

#include <functional>
#include <vector>

namespace engine {

class Graphic;

// A list of handlers called in the order they were added.
class UiEvent {
public:
    void AddListener(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
    void RemoveAllListeners() { handlers_.clear(); }
    int listenerCount() const { return static_cast<int>(handlers_.size()); }
    // Each handler through scene.Invoke(owner, ...); handlers added meanwhile wait for the next call.
    void Invoke(Component& owner, const char* hook = "onClick");

private:
    std::vector<std::function<void()>> handlers_;
};

class Button : public Component {
    ENGINE_COMPONENT(Button)
public:
    UiEvent onClick;
    void AddListener(std::function<void()> handler) { onClick.AddListener(std::move(handler)); }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // The graphic that shows the pressed look: the image on this node unless set.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g) { target_ = g; }

    Color normalTint = Color::white();
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    bool pressed() const { return pressed_; }
    // Clicks the button as if pressed and released over it (bots, tests, keyboard shortcuts).
    void Click();

    // Called by the event system.
    void SetPressed(bool on);
    void LateUpdate() override;
    void OnDisable() override;

private:
    void ShowState();
    Ref<Graphic> target_;
    bool interactable_ = true;
    bool pressed_ = false;
};

} // namespace engine
