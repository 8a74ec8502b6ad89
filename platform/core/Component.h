#pragma once
// A behaviour attached to a node. The scene calls the hooks below; their order is written once,
// in Scene.cpp (see Scene::RunFrame), and pinned by the lifecycle test.
//
// Every component class names itself with ENGINE_COMPONENT(ClassName) at the top of its body, so
// its name is known at run time as written ("AudioManager"), with no compiler name mangling.
#include "platform/core/Object.h"
#include <string>
#include <string_view>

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

    Node& node() const { return *node_; }
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on a node active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const { return live_; }
    bool started() const { return started_; }
    bool destroyPending() const { return pendingDestroy_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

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
    Node* node_ = nullptr;
    std::size_t sceneSlot_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false; // OnEnable delivered and not yet matched by OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool pendingDestroy_ = false;
};

} // namespace engine

#define ENGINE_COMPONENT(Type)                                                                         \
public:                                                                                               \
    static constexpr std::string_view TypeName = #Type;                                                \
    std::string_view typeName() const override { return TypeName; }

#include "platform/core/Node.h"
