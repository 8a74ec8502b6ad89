#pragma once
// The scene owns every node; nodes own their components. One frame runs in the order below,
// written here and nowhere else:
//   1. input is polled; Start runs for components that have not started;
//   2. physics steps of 0.02 s of scaled time, as many as the frame covers (at most 1/3 s):
//      every FixedUpdate, then the simulation step and its contact reactions;
//   3. every Update; tweens and delayed calls; every LateUpdate;
//   4. drawing (window only), then screen captures asked for in this frame;
//   5. deferred destroys; the frame number goes up by one.
#include "platform/core/Component.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/Template.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Scene {
public:
    // Resets every class-level state and becomes the current scene.
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The most recently made scene that still exists.
    static Scene* current() { return current_; }

    // ---- nodes ----
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // A fresh copy of the template under `parent`, with local placement from the recipe.
    Node* Instantiate(const Template& recipe, Node* parent = nullptr);
    Node* Instantiate(const Template& recipe, Vector3 position, Quaternion rotation, Node* parent = nullptr);
    // The same copy built over several calls: the root is made now and sleeps (unseen, no hooks)
    // while each call of `job` builds a piece; FinishInstantiate builds whatever is left and wakes
    // the copy, as Instantiate does at once.
    Node* BeginInstantiate(const Template& recipe, Node* parent, Template::Job& job);
    void FinishInstantiate(Node* root, Template::Job& job);
    // Takes effect at the end of the frame: OnDisable, then OnDestroy; then refs go absent.
    void Destroy(Node* node);
    void Destroy(Component* component);
    // Destroys at once (scene teardown and tools; never from a hook of the node itself).
    void DestroyImmediate(Node* node);

    const std::vector<Node*>& roots() const { return roots_; }
    // The first node active in the hierarchy with this name, depth-first over the whole scene.
    Node* Find(std::string_view name) const;
    std::vector<Node*> FindNodesWithTag(std::string_view tag) const;
    void FindNodesWithTag(std::string_view tag, std::vector<Node*>& out) const;
    // The first of them, depth-first, or nullptr; allocates nothing.
    Node* FindWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The same into a list the caller keeps, so a search made every so often allocates nothing.
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    std::size_t componentCount() const { return componentCount_; }
    std::size_t nodeCount() const { return nodes_.size(); }
    // Nodes made since the scene began, for telling frames that built something from those that
    // only ran what was there.
    std::uint64_t nodesMade() const { return nodesMade_; }

    // While a build scope is open nothing wakes; closing the last one wakes the whole scene in
    // hierarchy order, so start-up components see the complete scene in their Awake.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene) : scene_(scene) { ++scene_.suspended_; }
        ~BuildScope() { scene_.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
    };

    // ---- the frame ----
    void RunFrame(float unscaledFrameTime);
    // The cost of every frame run so far, game work and drawing apart.
    const FrameCosts& frameCosts() const { return frameCosts_; }
    void ResetFrameCosts() { frameCosts_.Clear(); }
    // Called by the drawing system when it has drawn this frame, with the draw calls it made.
    void NoteDrawn(int drawCalls) {
        drawnThisFrame_ = true;
        frameCosts_.drawCalls += drawCalls;
    }

    // ---- systems ----
    template <class T> T& System();
    template <class T> T* FindSystem() const;

    // ---- hooks and their failures ----
    // Runs a hook; an exception escaping it is logged with node and component names and play goes
    // on (or it is rethrown when rethrowExceptions is set, for tests).
    template <class F> void Invoke(Component& component, const char* hook, F&& call);
    bool rethrowExceptions = false;
    int exceptionCount() const { return exceptionCount_; }

private:
    friend class Node;
    friend class Component;

    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void SetLive(Component* c, bool live);
    void RefreshActive(Node* node);
    void FlipSubtree(Node* node, bool active, std::vector<Node*>& changed);
    void RunActivationHooks(const std::vector<Node*>& changed, bool active);
    void Activate(Component* c);
    void Deactivate(Component* c);
    void RunStarts();
    struct HookList;
    template <class Hook> void ForEachRunning(HookList& list, const char* name, Hook hook);
    void ProcessDestroys();
    void DestroyNow(Node* node);
    void DestroyComponentNow(Component* c);
    void ReleaseNode(Node* node);
    void EndBuild();
    bool Suspended() const { return suspended_ > 0; }
    void ReportException(Component& c, const char* hook, const char* what);
    Node* MakeNode(std::string name, Node* parent, bool building);
    void FinishBuilding(Node* node);

    static inline Scene* current_ = nullptr;

    // Lists for activation walks and immediate destroys, reused so that objects switched on or
    // destroyed while the game runs (pooled coins, cars) allocate nothing. Hooks run inside a walk
    // may start another walk, so each nesting depth has lists of its own.
    struct ScratchLists {
        std::vector<Node*> nodes;
        std::vector<Ref<Node>> refs;
    };
    struct ScratchNodes {
        explicit ScratchNodes(Scene& scene);
        ~ScratchNodes() { --scene.scratchDepth_; }
        ScratchNodes(const ScratchNodes&) = delete;
        ScratchNodes& operator=(const ScratchNodes&) = delete;
        Scene& scene;
        ScratchLists& lists;
        std::vector<Node*>& list;
    };
    ScratchLists& NextScratch();
    std::vector<std::unique_ptr<ScratchLists>> scratch_;
    std::size_t scratchDepth_ = 0;

    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<Node*> roots_;

    // The components whose frame hook runs: live ones of classes that override it, in creation
    // order. A walk survives hooks that add or remove entries: `next` moves with the entries.
    struct HookList {
        std::vector<Component*> items;
        std::size_t next = 0;
        void Insert(Component* c);
        void Remove(Component* c);
    };
    HookList fixedUpdates_, updates_, lateUpdates_;

    // Every component by its exact class, each list in creation order; a type search asks each
    // class whether it is a T (component_cast remembers the answer).
    struct TypeBucket {
        std::type_index type;
        std::vector<Component*> members;
    };
    std::vector<TypeBucket> buckets_;
    std::unordered_map<std::type_index, std::uint32_t> bucketOf_;
    static bool OrderLess(const Component* c, std::uint64_t order);
    static bool Qualifies(const Component* c, bool includeInactive) {
        return !c->pendingDestroy_ && (includeInactive || c->node_->activeInHierarchy_);
    }
    std::uint64_t nextComponentOrder_ = 1;
    std::uint64_t nodesMade_ = 0;
    std::uint64_t changeStamps_ = 0; // the last Node::changeStamp handed out
    std::size_t componentCount_ = 0;

    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;
    std::vector<Ref<Component>> destroyingComponents_;
    std::vector<Ref<Node>> destroyingNodes_;
    std::vector<Node*> destroyNodes_;
    std::vector<Node*> markStack_; // Destroy's walk down the subtree
    std::vector<Component*> destroyComponents_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    FrameCosts frameCosts_;
    bool drawnThisFrame_ = false;
    int suspended_ = 0;
    int exceptionCount_ = 0;
    bool tearingDown_ = false;
};

template <class T> T* Scene::FindObjectOfType(bool includeInactive) const {
    Component* best = nullptr;
    for (std::uint32_t b = 0; b < buckets_.size(); ++b) {
        const auto& members = buckets_[b].members;
        if (members.empty() || !component_cast::IsA<T>(*members.front())) continue;
        for (Component* c : members) {
            if (best && c->order_ > best->order_) break;
            if (Qualifies(c, includeInactive)) {
                best = c;
                break;
            }
        }
    }
    return best ? component_cast::As<T>(best) : nullptr;
}

template <class T> void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    int classes = 0;
    for (std::uint32_t b = 0; b < buckets_.size(); ++b) {
        const auto& members = buckets_[b].members;
        if (members.empty() || !component_cast::IsA<T>(*members.front())) continue;
        ++classes;
        for (Component* c : members)
            if (Qualifies(c, includeInactive)) out.push_back(component_cast::As<T>(c));
    }
    // One class is already in creation order; several are merged back into it.
    if (classes > 1)
        std::sort(out.begin(), out.end(), [](const T* a, const T* b) {
            return static_cast<const Component*>(a)->order_ < static_cast<const Component*>(b)->order_;
        });
}

template <class T> std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
}

template <class T> T& Scene::System() {
    if (T* found = FindSystem<T>()) return *found;
    auto owned = std::make_unique<T>(*this);
    T* raw = owned.get();
    systems_.emplace_back(std::type_index(typeid(T)), std::move(owned));
    return *raw;
}

template <class T> T* Scene::FindSystem() const {
    for (const auto& [type, system] : systems_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
    return nullptr;
}

template <class F> void Scene::Invoke(Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        ReportException(component, hook, e.what());
        if (rethrowExceptions) throw;
    } catch (...) {
        ReportException(component, hook, "unknown exception");
        if (rethrowExceptions) throw;
    }
}

} // namespace engine
