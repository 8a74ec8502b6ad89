// Bringing the scene into Bullet before a step, and Bullet's results back into the scene after.
#include "platform/physics/BulletWorld.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;

bool SameBits(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxAxis(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

ShapeParams ParamsOf(const Collider& collider) {
    ShapeParams p;
    p.kind = collider.shape();
    p.scale = collider.node().lossyScale();
    p.center = Vector3::Scale(collider.center(), p.scale);
    if (p.kind == ColliderShape::Box)
        p.size = static_cast<const BoxCollider&>(collider).size();
    else
        p.size = {static_cast<const SphereCollider&>(collider).radius(), 0, 0};
    return p;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, ColliderRecord* record) {
    std::unique_ptr<btCollisionShape> shape;
    if (p.kind == ColliderShape::Box) {
        const Vector3 half = Vector3::Max(Abs(Vector3::Scale(p.size, p.scale)) * 0.5f,
                                          Vector3(kMinExtent, kMinExtent, kMinExtent));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        // Bullet keeps the margin inside the box; a thin box needs a thinner one.
        box->setMargin(std::min(kBoxMargin, std::min({half.x, half.y, half.z}) * 0.5f));
        shape = std::move(box);
    } else {
        shape = std::make_unique<btSphereShape>(std::max(std::fabs(p.size.x) * MaxAxis(p.scale), kMinExtent));
    }
    shape->setUserPointer(record);
    return shape;
}

float Volume(const ShapeParams& p) {
    if (p.kind == ColliderShape::Box) {
        const Vector3 s = Abs(Vector3::Scale(p.size, p.scale));
        return s.x * s.y * s.z;
    }
    const float r = std::fabs(p.size.x) * MaxAxis(p.scale);
    return 4.18879f * r * r * r;
}

Pose NodePose(const Node& node) {
    return {node.position(), node.rotation()};
}

// The shape's own frame in world space: the node's frame moved to the collider's centre.
Pose ShapePose(const ColliderRecord& c) {
    const Node& node = c.collider->node();
    const Quaternion rotation = node.rotation();
    return {node.position() + rotation * c.params.center, rotation};
}

btTransform BodyFrame(const Pose& node, Vector3 com) {
    return btTransform(ToBt(node.rotation), ToBt(node.position + node.rotation * com));
}

} // namespace

BodyRecord* BulletWorld::FindBody(const Node* from) const {
    // Every node with an entry watches for the world, so the nodes watched by nobody above are
    // passed without a look in the table.
    for (const Node* n = from; n; n = n->parent())
        if (n->watcher())
            if (auto it = entries_.find(n); it != entries_.end() && !it->second->bodies.empty())
                return it->second->bodies.front();
    return nullptr;
}

namespace {

// Records in registration order: the order every walk over all of them keeps.
constexpr auto kByOrder = [](const auto* a, const auto* b) { return a->order < b->order; };

} // namespace

namespace {

BodyRecord* TopCarrier(BodyRecord& body) {
    BodyRecord* top = &body;
    while (top->carrier) top = top->carrier;
    return top;
}

} // namespace

void BulletWorld::Sync() {
    // Only what may have changed since the last sync is looked at. When the set of bodies or
    // colliders changed, owners and carriers are found again and every record is looked at; so
    // they are when gravity changed, the one setting every body reads and nobody tells. Otherwise
    // the records on nodes that said they changed (owners and carriers found again for those on
    // and under a node that changed parent), those code reshaped or woke, the colliders the last
    // sync placed anew, and the bodies awake in the last step.
    const Vector3 gravity = Physics::gravity();
    const bool gravityChanged = !SameBits(&gravity, &seenGravity_, sizeof(Vector3));
    // Everything is looked at then anyway.
    if (reparented_ && gravityChanged) structureDirty_ = true;
    const bool structure = structureDirty_;
    const bool everything = structure || gravityChanged;
    if (structure) {
        for (auto& b : bodies_) UpdateCarrier(*b);
        for (auto& b : bodies_) b->root = TopCarrier(*b);
    } else if (reparented_) {
        // Only a body under a node that changed parent can have a new carrier, and only the
        // bodies there a new top: whatever a body carries hangs under it.
        for (NodeEntry* entry : changedNodes_)
            if (entry->reparented)
                for (BodyRecord* b : entry->bodies) UpdateCarrier(*b);
        for (NodeEntry* entry : changedNodes_)
            if (entry->reparented)
                for (BodyRecord* b : entry->bodies) b->root = TopCarrier(*b);
    }
    for (NodeEntry* entry : changedNodes_) {
        entry->listed = false;
        const bool reparented = entry->reparented;
        entry->reparented = false;
        if (everything) continue;
        for (ColliderRecord* c : entry->colliders) {
            if (reparented) c->reparented = true;
            Queue(*c);
        }
        for (BodyRecord* b : entry->bodies) Queue(*b);
    }
    changedNodes_.clear();
    reparented_ = false;
    looking_.clear();
    if (everything) {
        for (auto& c : colliders_) looking_.push_back(c.get());
    } else {
        looking_.swap(queuedColliders_);
        std::sort(looking_.begin(), looking_.end(), kByOrder);
    }
    queuedColliders_.clear();

    // Each loop asks for the records, nodes and Bullet objects a few places ahead before it needs
    // them (see PrefetchDormancy).
    constexpr std::size_t kAhead = 8;
    placing_.clear();
    for (std::size_t i = 0; i < looking_.size(); ++i) {
        if (i + 2 * kAhead < looking_.size()) __builtin_prefetch(looking_[i + 2 * kAhead]);
        if (i + kAhead < looking_.size()) __builtin_prefetch(looking_[i + kAhead]->node);
        ColliderRecord& c = *looking_[i];
        c.queued = false;
        const bool findOwner = structure || c.reparented;
        c.reparented = false;
        c.touched = findOwner || !c.shape || c.reshaped || c.seenStamp != c.node->changeStamp();
        if (c.touched) {
            UpdateCollider(c, findOwner);
            // Nothing in a sync moves a node, so what it stands at now is what this sync saw.
            c.seenStamp = c.node->changeStamp();
            c.reshaped = false;
            // Its body places its children anew.
            if (c.owner) Queue(*c.owner);
        }
        // A static collider that neither moved nor came is asleep already, as the last sync left
        // it: Bullet never wakes a static object, so it is not placed again.
        if (c.objectInWorld && (c.touched || c.fresh || c.moved || c.owner)) placing_.push_back(&c);
    }

    syncing_.clear();
    if (everything) {
        for (auto& b : bodies_) syncing_.push_back(b.get());
    } else {
        std::sort(queuedBodies_.begin(), queuedBodies_.end(), kByOrder);
        std::set_union(live_.begin(), live_.end(), queuedBodies_.begin(), queuedBodies_.end(),
                       std::back_inserter(syncing_), kByOrder);
    }
    for (BodyRecord* b : queuedBodies_) b->queued = false;
    queuedBodies_.clear();
    for (std::size_t i = 0; i < syncing_.size(); ++i) {
        if (i + 2 * kAhead < syncing_.size()) __builtin_prefetch(syncing_[i + 2 * kAhead]);
        if (i + kAhead < syncing_.size()) {
            __builtin_prefetch(syncing_[i + kAhead]->node);
            PrefetchDormancy(syncing_[i + kAhead]->rb.get());
        }
        BodyRecord& b = *syncing_[i];
        SyncBody(b);
        b.seenStamp = b.node->changeStamp();
        // A body's trigger sleeps and wakes with it: one whose body was not looked at sleeps on.
        if (!everything)
            for (ColliderRecord* t : b.triggers)
                if (t->objectInWorld) placing_.push_back(t);
    }

    // After the bodies: a body's trigger sleeps and wakes with its body. In registration order,
    // as Bullet's tree is updated in the order boxes are moved.
    if (!everything) {
        std::sort(placing_.begin(), placing_.end(), kByOrder);
        placing_.erase(std::unique(placing_.begin(), placing_.end()), placing_.end());
    }
    for (ColliderRecord* c : placing_) {
        PlaceObject(*c);
        // Placed anew: put to sleep again at the next sync.
        if (c->moved) Queue(*c);
    }
    for (ColliderRecord* c : looking_) c->touched = false;
    retired_.clear();
    structureDirty_ = false;
    seenGravity_ = gravity;
    told_ = false;
}

void BulletWorld::UpdateCarrier(BodyRecord& body) {
    body.carrier = FindBody(body.body->node().parent());
    body.riding = body.carrier != nullptr;
}

void BulletWorld::UpdateCollider(ColliderRecord& c, bool findOwner) {
    const Collider& collider = *c.collider;
    BodyRecord* owner = findOwner ? FindBody(c.node) : c.owner;
    const bool trigger = collider.isTrigger();
    const ColliderMode mode =
        owner ? (trigger ? ColliderMode::BodyTrigger : ColliderMode::BodyChild) : ColliderMode::Static;
    const ShapeParams params = ParamsOf(collider);
    const int layer = collider.node().layer();
    if (mode != c.mode || owner != c.owner || trigger != c.trigger || !(params == c.params) || !c.shape) {
        c.layer = layer;
        Reconfigure(c, mode, owner, params);
    } else if (layer != c.layer) {
        c.layer = layer;
        // A compound keeps per-child pair caches; rebuilding the body drops them. An object of its
        // own goes back into the broadphase, so pairs its old layer kept out are looked for again.
        if (mode == ColliderMode::BodyChild) {
            MarkDirty(*owner);
        } else if (c.objectInWorld) {
            DetachObject(c);
            AttachObject(c);
        }
    }
}

void BulletWorld::Reconfigure(ColliderRecord& c, ColliderMode mode, BodyRecord* owner, const ShapeParams& p) {
    DetachObject(c);
    if (c.mode == ColliderMode::BodyChild && c.owner) MarkDirty(*c.owner);
    SetOwnership(c, mode, owner);
    c.trigger = c.collider->isTrigger();
    c.childIndex = -1;
    if (!(p == c.params) || !c.shape) {
        if (c.shape) retired_.push_back(std::move(c.shape));
        c.params = p;
        c.shape = MakeShape(p, &c);
    }
    if (mode == ColliderMode::BodyChild)
        MarkDirty(*owner);
    else
        AttachObject(c);
}

void BulletWorld::AttachObject(ColliderRecord& c) {
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(kColliderObject);
        c.object->setUserPointer(&c);
    }
    c.object->setCollisionShape(c.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.placed = ShapePose(c);
    c.object->setWorldTransform(ToBt(c.placed));
    c.fresh = true;
    world_.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c.objectInWorld = true;
}

void BulletWorld::SyncBody(BodyRecord& b) {
    // A change of the body's kind marks it dirty, so until then the record's copy holds.
    const bool wantKinematic = (b.dirty ? b.body->isKinematic() : b.bodyKinematic) || b.riding;
    const bool rebuilt = b.dirty || wantKinematic != b.kinematic;
    if (rebuilt) Rebuild(b);
    const Node& bodyNode = *b.node;
    const bool moved = rebuilt || b.seenStamp != bodyNode.changeStamp();
    if (moved) {
        const Pose node = NodePose(bodyNode);
        if (b.kinematic)
            FollowNode(b, node);
        else if (!SamePose(node, b.read)) {
            // Moved by code: placed where it now stands, keeping its velocity.
            b.rb->setCenterOfMassTransform(BodyFrame(node, b.com));
            b.rb->activate(true);
            world_.updateSingleAabb(b.rb.get());
        }
        b.read = node;
    }
    UpdateChildPoses(b, moved);
    ApplyGravity(b);
    b.awakeBefore = b.rb->isActive();
    // A sleeper stands still, as Rigidbody::velocity() reports it.
    b.velocityBefore = b.riding || !b.awakeBefore ? Vector3::zero() : FromBt(b.rb->getLinearVelocity());
    MarkStepStart(*b.rb, b.awakeBefore);
}

void BulletWorld::FollowNode(BodyRecord& b, const Pose& node) {
    // Bullet derives the kinematic velocity from the previous frame, so what it pushes moves on.
    b.rb->setWorldTransform(BodyFrame(node, b.com));
    world_.updateSingleAabb(b.rb.get());
}

void BulletWorld::Rebuild(BodyRecord& b) {
    if (b.inWorld) world_.removeRigidBody(b.rb.get());
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    b.children.clear();
    for (auto& c : colliders_)
        if (c->owner == &b && c->mode == ColliderMode::BodyChild) b.children.push_back(c.get());
    b.com = b.body->customCenter_ ? b.body->centerOfMass_ : AutoCenterOfMass(b);
    // One solid on the body's own node, at the centre of mass: the shape needs no compound
    // around it (the compound still gives the inertia, so the body moves the same).
    const ColliderRecord* only = b.children.size() == 1 ? b.children.front() : nullptr;
    b.bareShape = only && &only->collider->node() == &b.body->node() &&
                  (!b.body->customCenter_ || SameBits(&b.com, &only->params.center, sizeof(Vector3)));
    if (b.bareShape) b.com = only->params.center;
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderRecord& c = *b.children[i];
        c.childIndex = static_cast<int>(i);
        c.placed = ChildPose(c, b);
        compound.addChildShape(btTransform(ToBt(c.placed.rotation), ToBt(c.placed.position - b.com)),
                               c.shape.get());
    }
    b.rb->setCollisionShape(b.bareShape ? b.children.front()->shape.get()
                                        : static_cast<btCollisionShape*>(b.compound.get()));
    const bool wasKinematic = b.kinematic;
    b.bodyKinematic = b.body->isKinematic();
    b.kinematic = b.bodyKinematic || b.riding;
    ApplyMass(b);
    const Pose node = NodePose(b.body->node());
    const btTransform frame = BodyFrame(node, b.com);
    b.rb->setWorldTransform(frame);
    b.rb->setInterpolationWorldTransform(frame);
    if (b.kinematic != wasKinematic || b.riding) {
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    b.read = node;
    world_.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    b.dirty = false;
}

void BulletWorld::ApplyMass(BodyRecord& b) {
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(b.body->mass(), 1e-6f);
        btVector3 inertia(0, 0, 0);
        if (!b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(flags);
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    rb.updateInertiaTensor();
    // No solid collider: nothing to touch, but triggers of the body still ride on it.
    if (b.children.empty())
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

void BulletWorld::ApplyGravity(BodyRecord& b) {
    const Vector3 wanted = b.useGravity && !b.kinematic ? Physics::gravity() : Vector3::zero();
    // The record remembers what Bullet was given, so a sleeper's body is not read for it.
    if (b.gravityApplied && SameBits(&wanted, &b.gravity, sizeof(Vector3))) return;
    b.gravity = wanted;
    b.gravityApplied = true;
    if (b.rb->getGravity() == ToBt(wanted)) return;
    b.rb->setGravity(ToBt(wanted));
    if (!b.kinematic) b.rb->activate(true);
}

Pose BulletWorld::ChildPose(const ColliderRecord& c, const BodyRecord& body) const {
    const Node& node = c.collider->node();
    const Node& bodyNode = body.body->node();
    if (&node == &bodyNode) return {c.params.center, Quaternion::identity()};
    const Quaternion inverse = Quaternion::Inverse(bodyNode.rotation());
    const Quaternion rotation = node.rotation();
    return {inverse * (node.position() + rotation * c.params.center - bodyNode.position()),
            inverse * rotation};
}

void BulletWorld::UpdateChildPoses(BodyRecord& b, bool bodyMoved) {
    if (b.bareShape) return;
    bool changed = false;
    for (ColliderRecord* c : b.children) {
        if (&c->collider->node() == &b.body->node()) continue;
        if (!bodyMoved && !c->touched) continue;
        const Pose pose = ChildPose(*c, b);
        if (SamePose(pose, c->placed)) continue;
        c->placed = pose;
        b.compound->updateChildTransform(
            c->childIndex, btTransform(ToBt(pose.rotation), ToBt(pose.position - b.com)), false);
        changed = true;
    }
    if (!changed) return;
    b.compound->recalculateLocalAabb();
    if (!b.kinematic) b.rb->activate(true);
    world_.updateSingleAabb(b.rb.get());
}

Vector3 BulletWorld::AutoCenterOfMass(const BodyRecord& b) const {
    Vector3 sum;
    float total = 0.0f;
    for (const auto& c : colliders_) {
        if (c->collider->isTrigger() || FindBody(&c->collider->node()) != &b) continue;
        const ShapeParams p = c->shape ? c->params : ParamsOf(*c->collider);
        ColliderRecord probe;
        probe.collider = c->collider;
        probe.params = p;
        const float volume = Volume(p);
        sum += ChildPose(probe, b).position * volume;
        total += volume;
    }
    return total > 0.0f ? sum / total : Vector3::zero();
}

void BulletWorld::PlaceObject(ColliderRecord& c) {
    bool changed = false;
    if (c.touched) {
        const Pose pose = ShapePose(c);
        changed = !SamePose(pose, c.placed);
        if (changed) {
            c.placed = pose;
            c.object->setWorldTransform(ToBt(pose));
            world_.updateSingleAabb(c.object.get());
        }
    }
    c.moved = changed || c.fresh;
    c.fresh = false;
    // A static collider is asleep unless it was just moved; a body's trigger sleeps with its body.
    const bool awake = c.moved || (c.owner && c.owner->rb->isActive());
    const int state = awake ? ACTIVE_TAG : ISLAND_SLEEPING;
    if (c.object->getActivationState() != state) c.object->forceActivationState(state);
    MarkStepStart(*c.object, awake);
    if (awake) wokenColliders_.push_back(&c);
}

void BulletWorld::Step(float step) {
    world_.stepSimulation(step, 0);
    ++steps_;
    told_ = true;
}

void BulletWorld::WriteBack() {
    // Every body is asked whether it slept through the step (Bullet may have woken it); those
    // that did not are the ones the syncs until the next step look at.
    live_.clear();
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < rigidBodies_.size(); ++i) {
        if (i + kAhead < rigidBodies_.size()) PrefetchDormancy(rigidBodies_[i + kAhead]);
        const btRigidBody* rb = rigidBodies_[i];
        if (Dormant(rb)) continue;
        BodyRecord* b = static_cast<BodyRecord*>(rb->getUserPointer());
        live_.push_back(b);
        // Slept through the step before: its pairs kept apart are looked at again.
        if (b->awakeStep + 1 != steps_) pairsStirred_ = true;
        b->awakeStep = steps_;
        if (b->kinematic) continue;
        Node& node = b->body->node();
        const btTransform& t = rb->getWorldTransform();
        const Quaternion rotation = FromBt(t.getRotation());
        node.SetPositionAndRotation(FromBt(t.getOrigin()) - rotation * b->com, rotation);
        b->read = NodePose(node);
    }
}

} // namespace engine
