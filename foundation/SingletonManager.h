#pragma once
// Base of components the scene holds exactly once and that others reach through the class rather
// than through a reference: SingletonManager<T>::Instance().
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticState.h"

#include <string>

template <class T> class SingletonManager : public engine::Component {
public:
    // The registered component, or nullptr when none is registered or it has been destroyed.
    static T* Instance() { return instance.get(); }
    static bool IsInitialized() { return instance.get() != nullptr; }

protected:
    // The creation step; a subclass that overrides it calls this first.
    void Awake() override {
        RegisterResetOnce();
        if (T* current = instance.get()) {
            if (current != this)
                engine::Log::Warning(std::string(T::TypeName) + ": a second instance on \"" + node().name() +
                                     "\" is ignored; \"" + current->node().name() + "\" stays registered");
            return;
        }
        instance = static_cast<T*>(this);
    }
    virtual void Ondestroy() {
        if (instance.get() == this) instance.reset();
    }
    void OnDestroy() override { Ondestroy(); }

private:
    static void RegisterResetOnce() {
        // Per T, on first use: a new scene then starts with an empty slot.
        [[maybe_unused]] static const bool registered =
            engine::StaticState::Register([] { instance.reset(); });
    }
    static inline engine::Ref<T> instance;
};
