#pragma once
// A scene object and its transform in one. Positions and rotations are kept local to the parent;
// world values are derived through the parent chain and cached: a change marks the node and its
// subtree stale, and the next read brings a stale node up to date from its parent.
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <glm/mat3x3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Scene;

// Keeps a copy of some nodes' placement (the physics world does) and is told when one of them may
// have changed, so it looks at those alone instead of asking every node it knows at every step.
class NodeWatcher {
public:
    virtual void NodeChanged() = 0;
    // The node or a node above it has a new parent: what it hangs under (which body carries it)
    // may have changed. Told of the moved node's whole subtree, so nobody walks all they keep.
    virtual void ParentChanged() = 0;

protected:
    ~NodeWatcher() = default;
};

class Node : public Object {
public:
    ~Node() override;

    Scene& scene() const { return *scene_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer, 0..31.
    int layer() const { return layer_; }
    void setLayer(int layer);

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool destroyPending() const { return pendingDestroy_; }

    // ---- hierarchy ----
    Node* parent() const { return parent_; }
    // Moves this node under `parent` (nullptr: a root). keepWorld keeps its world placement.
    void SetParent(Node* parent, bool keepWorld = true);
    const std::vector<Node*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Node* ancestor) const;
    // Goes up whenever a node joins or leaves this node's subtree or changes places among its
    // siblings there, or a node in it (this one too) is retagged: whoever keeps a list of what it
    // found under a node can tell at a glance that the list still holds.
    std::uint64_t subtreeVersion() const { return subtreeVersion_; }
    Node* root();
    // Depth-first search among descendants by name; "a/b" walks a path of names.
    Node* Find(std::string_view name) const;
    // "Root/child/grandchild", for messages.
    std::string path() const;

    // ---- local transform ----
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        Moved();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        Moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        Moved();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        Moved();
    }

    // ---- world transform ----
    // Changes whenever the node's world placement or its layer may have changed, so whoever keeps
    // a copy of them (the physics world) can tell at a glance that nothing did.
    std::uint64_t changeStamp() const { return changeStamp_; }
    // Told whenever the stamp moves on. One watcher a node.
    void setWatcher(NodeWatcher* watcher) { watcher_ = watcher; }
    NodeWatcher* watcher() const { return watcher_; }
    // World placement as a linear part (rotation and scale) and the position.
    const glm::mat3& worldLinear() const {
        Refresh();
        return world_.linear;
    }
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    // World scale, ignoring rotation between levels.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    // Applies scale and rotation, not position.
    Vector3 TransformVector(Vector3 local) const;
    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

    // ---- components ----
    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    // This node and its descendants depth-first: a node before its descendants, siblings in order.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    Node(Scene& scene, std::string name);
    void AttachComponent(std::unique_ptr<Component> component);
    // The list this node sits in: its parent's children, or the scene's roots.
    std::vector<Node*>& siblings();
    template <class F> void VisitDepthFirst(bool includeInactive, F&& f) const;
    // Tells the watchers of this node and its subtree that they hang somewhere new.
    void TellParentChanged();
    // Moves subtreeVersion on for this node and every node above it.
    void Rearranged();
    // The world placement of this node and its subtree is stale.
    void Moved();
    void MarkStale(std::uint64_t stamp);
    void Refresh() const {
        if (stale_) Recompute();
    }
    void Recompute() const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool building_ = false; // inside a template recipe: held inactive until the copy is complete
    bool pendingDestroy_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    struct World {
        glm::mat3 linear{1.0f};
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
    };
    mutable World world_;
    mutable bool stale_ = true; // a stale node's subtree is stale too
    std::uint64_t changeStamp_ = 0;
    std::uint64_t subtreeVersion_ = 0;
    NodeWatcher* watcher_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t sceneIndex_ = 0;
};

// ---- templates ----

template <class T, class... Args> T* Node::AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
}

template <class T> T* Node::GetComponent() const {
    for (const auto& c : components_)
        if (!c->pendingDestroy_ && component_cast::IsA<T>(*c)) return component_cast::As<T>(c.get());
    return nullptr;
}

template <class T> std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->pendingDestroy_ && component_cast::IsA<T>(*c)) out.push_back(component_cast::As<T>(c.get()));
    return out;
}

template <class F> void Node::VisitDepthFirst(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    f(*this);
    for (const Node* child : children_) child->VisitDepthFirst(includeInactive, f);
}

template <class T> void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    VisitDepthFirst(includeInactive, [&](const Node& n) {
        for (const auto& c : n.components_)
            if (!c->pendingDestroy_ && component_cast::IsA<T>(*c))
                out.push_back(component_cast::As<T>(c.get()));
    });
}

template <class T> std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
}

template <class T> T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const Node* child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
        if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return node_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return node_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return node_->GetComponentInParent<T>();
}

} // namespace engine
