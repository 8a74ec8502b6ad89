#pragma once
// A behaviour attached to a node. The scene calls the hooks below; their order is written once,
// in Scene.cpp (see Scene::RunFrame), and pinned by the lifecycle test.
//
// Every component class names itself with ENGINE_COMPONENT(ClassName) at the top of its body, so
// its name is known at run time as written ("AudioManager"), with no compiler name mangling.
#include "platform/core/Object.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Node;
class Scene;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual std::string_view typeName() const = 0;
    // Which per-frame hooks the class overrides (HookBits), so the frame walks only those that
    // do something; filled in by ENGINE_COMPONENT.
    virtual unsigned frameHooks() const { return kAllFrameHooks; }

    enum HookBits : unsigned {
        kFixedUpdateHook = 1,
        kUpdateHook = 2,
        kLateUpdateHook = 4,
        kAllFrameHooks = 7
    };

    Node& node() const { return *node_; }
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on a node active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const { return live_; }
    bool started() const { return started_; }
    bool destroyPending() const { return pendingDestroy_; }
    // A small number for the component's own class (the same for every object of it, in every
    // scene), handed out the first time one is attached.
    std::uint32_t classId() const { return classId_; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Hooks, called by the engine only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contact reactions, delivered after the physics step (platform/physics).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

private:
    friend class Scene;
    friend class Node;
    static std::uint32_t ClassIdOf(const std::type_info& type);
    Node* node_ = nullptr;
    std::uint64_t order_ = 0;      // creation order in the scene: the order every hook runs in
    std::uint32_t typeBucket_ = 0; // the scene's list of components of this exact class
    std::uint32_t classId_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false; // OnEnable delivered and not yet matched by OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool pendingDestroy_ = false;
};

// Whether a component is a T, and the component as one. A look-up by type asks each class once
// and remembers the answer by its classId: a dynamic_cast for every component looked at was a
// tenth of a busy game's frame. Scenes and their components live on one thread.
namespace component_cast {
template <class T> inline std::vector<std::int8_t> verdicts; // by class id; -1: not asked yet
template <class T> bool IsA(const Component& c) {
    std::vector<std::int8_t>& known = verdicts<T>;
    const std::uint32_t id = c.classId();
    if (id >= known.size()) known.resize(id + 1u, -1);
    std::int8_t& verdict = known[id];
    if (verdict < 0) verdict = dynamic_cast<const T*>(&c) ? 1 : 0;
    return verdict == 1;
}
// For a component IsA<T> said yes to.
template <class T> T* As(Component* c) {
    if constexpr (requires { static_cast<T*>(c); })
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}
} // namespace component_cast

} // namespace engine

#define ENGINE_COMPONENT(Type)                                                                               \
public:                                                                                                      \
    static constexpr std::string_view TypeName = #Type;                                                      \
    std::string_view typeName() const override {                                                             \
        return TypeName;                                                                                     \
    }                                                                                                        \
    unsigned frameHooks() const override {                                                                   \
        using Base_ = ::engine::Component;                                                                   \
        return (std::is_same_v<decltype(&Type::FixedUpdate), void (Base_::*)()> ? 0u                         \
                                                                                : Base_::kFixedUpdateHook) | \
               (std::is_same_v<decltype(&Type::Update), void (Base_::*)()> ? 0u : Base_::kUpdateHook) |      \
               (std::is_same_v<decltype(&Type::LateUpdate), void (Base_::*)()> ? 0u                          \
                                                                               : Base_::kLateUpdateHook);    \
    }

#include "platform/core/Node.h"
