/*
 * Keeps each node's local transform, its place in the tree and a cached world placement. Transform
 * setters write local values and call Moved, which marks the subtree stale, gives it a new stamp
 * and tells the watchers. World getters call Refresh, which recomputes a stale node after its
 * parent, so a node that is up to date has ancestors that are too. Changes of tag or parent raise
 * subtreeVersion up the parent chain.
 */
#include "platform/core/Node.h"

#include "platform/core/Scene.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <stdexcept>

namespace engine {

Node::Node(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), changeStamp_(++scene.changeStamps_) {}
Node::~Node() = default;

void Node::setLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0..31, got " + std::to_string(layer));
    layer_ = layer;
    // The layer is not part of the placement, so only this node's stamp moves and nothing goes
    // stale.
    changeStamp_ = ++scene_->changeStamps_;
    if (watcher_) watcher_->NodeChanged();
}

void Node::setTag(std::string tag) {
    tag_ = std::move(tag);
    Rearranged();
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->RefreshActive(this);
}

// ---- hierarchy ----

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("child index " + std::to_string(index));
    return children_[static_cast<std::size_t>(index)];
}

std::vector<Node*>& Node::siblings() {
    return parent_ ? parent_->children_ : scene_->roots_;
}

int Node::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    const auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

void Node::SetSiblingIndex(int index) {
    if (parent_) parent_->Rearranged();
    auto& list = siblings();
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the erase, so the size is the last place: with three siblings, index 5 becomes
    // 2.
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Node::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(1u << 30));
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == parent_) return;
    // IsChildOf counts the node itself, so this also refuses a node as its own parent.
    if (parent && parent->IsChildOf(this))
        throw std::invalid_argument("cannot parent \"" + name_ + "\" under its own descendant");
    if (parent && &parent->scene() != scene_) throw std::invalid_argument("cannot parent across scenes");
    // Read before the move, while the old parent chain still defines them. Reading also clears
    // stale_, without which the later Moved would do nothing.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    // siblings() and the first Rearranged go by parent_, so both must run before it changes; the
    // second Rearranged reaches the new ancestors.
    auto& oldList = siblings();
    oldList.erase(std::find(oldList.begin(), oldList.end(), this));
    if (parent_) parent_->Rearranged();
    parent_ = parent;
    siblings().push_back(this);
    Rearranged();
    TellParentChanged();
    Moved();

    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        // World scale is the product of the local scales, so 2 under a parent of 4 needs 0.5. A
        // zero parent scale cannot be divided out, and the world value is then stored as it is.
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        Moved();
    }
    scene_->RefreshActive(this);
}

void Node::Rearranged() {
    for (Node* n = this; n; n = n->parent_) ++n->subtreeVersion_;
}

void Node::TellParentChanged() {
    if (watcher_) watcher_->ParentChanged();
    for (Node* child : children_) child->TellParentChanged();
}

Node* Node::Find(std::string_view name) const {
    const auto slash = name.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view head = name.substr(0, slash);
        // The head must be a direct child, but the last name may lie at any depth below it.
        // Siblings that share the head's name are tried in turn.
        for (Node* c : children_)
            if (c->name_ == head)
                if (Node* found = c->Find(name.substr(slash + 1))) return found;
        return nullptr;
    }
    for (Node* c : children_) {
        if (c->name_ == name) return c;
        if (Node* found = c->Find(name)) return found;
    }
    return nullptr;
}

std::string Node::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

// ---- transform ----

void Node::Moved() {
    // Already stale: so is everything below, and nobody has read the node since.
    if (!stale_) MarkStale(++scene_->changeStamps_);
}

// One stamp serves the whole subtree. A stale child is skipped because everything below it is
// stale already.
void Node::MarkStale(std::uint64_t stamp) {
    stale_ = true;
    changeStamp_ = stamp;
    if (watcher_) watcher_->NodeChanged();
    for (Node* child : children_)
        if (!child->stale_) child->MarkStale(stamp);
}

namespace {
glm::mat3 RotationScale(Quaternion r, Vector3 s) {
    glm::mat3 m = glm::mat3_cast(r.glm());
    // Scaling the columns applies scale before rotation, along the node's own axes.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    return m;
}
} // namespace

void Node::Recompute() const {
    const glm::mat3 local = RotationScale(localRotation_, localScale_);
    if (parent_) {
        const World& p = parent_->world_;
        parent_->Refresh();
        world_.linear = p.linear * local;
        world_.position = p.position + Vector3(p.linear * localPosition_.glm());
        world_.rotation = p.rotation * localRotation_;
        world_.scale = Vector3::Scale(p.scale, localScale_);
    } else {
        world_.linear = local;
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    stale_ = false;
}

Vector3 Node::TransformPoint(Vector3 local) const {
    Refresh();
    return world_.position + Vector3(world_.linear * local.glm());
}

Vector3 Node::InverseTransformPoint(Vector3 world) const {
    // Undoes the chain from the root down, one level at a time and from local values alone, so no
    // cache is read. At each level the offset goes first, then rotation, then scale, the reverse
    // of Recompute; an axis with zero scale gives 0.
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

Vector3 Node::TransformVector(Vector3 local) const {
    Refresh();
    return Vector3(world_.linear * local.glm());
}

Vector3 Node::position() const {
    Refresh();
    return world_.position;
}

void Node::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Moved();
}

Quaternion Node::rotation() const {
    Refresh();
    return world_.rotation;
}

void Node::setRotation(Quaternion q) {
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    Moved();
}

Vector3 Node::lossyScale() const {
    Refresh();
    return world_.scale;
}

void Node::SetPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

void Node::Translate(Vector3 delta, bool worldSpace) {
    // TransformDirection turns but does not scale, so a local delta keeps its length in world
    // units.
    setPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Node::Rotate(Vector3 eulerDegrees, bool worldSpace) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

void Node::LookAt(Vector3 worldPoint, Vector3 up) {
    const Vector3 dir = worldPoint - position();
    // A point within a millionth of a unit gives no usable direction, so the rotation stays.
    if (dir.sqrMagnitude() > 1e-12f) setRotation(Quaternion::LookRotation(dir, up));
}

// ---- components ----

void Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The component's own GetComponent follows node_, so it is set before the scene gets hold of
    // the component.
    c->node_ = this;
    c->classId_ = Component::ClassIdOf(typeid(*c));
    components_.push_back(std::move(component));
    scene_->RegisterComponent(c);
    if (activeInHierarchy_) scene_->Activate(c);
}

} // namespace engine
