/*
 * Mirrors colliders and rigid bodies as records tied to Bullet objects, and decides which pairs of
 * them may touch. Adding a component only makes its record, lists it under its node's entry and
 * sets structureDirty_; removing one undoes every link to the record before the record is
 * destroyed. Node changes and dirty bodies are collected in lists, each item once. Pairs are
 * filtered in stages: whole objects in the broadphase and the dispatcher, then single children of
 * compounds. Bullet objects lead back to their records through user index and user pointer, so a
 * record must outlive its object's stay in the world.
 */
#include "platform/physics/BulletWorld.h"

#include "platform/core/Node.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Exact, with no tolerance: the slightest move counts as a change, 0.0 differs from -0.0, and a
// NaN equals itself if its bits are the same.
bool SameBits(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

// Children of one body can sit on different layers, so the matrix is also asked per child.
bool ChildShapesMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
    // A child shape carries its collider's record as user pointer. A shape without one cannot be
    // asked for its layer, so the pair is let through.
    const auto* c0 = static_cast<const ColliderRecord*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderRecord*>(s1->getUserPointer());
    return !c0 || !c1 || Physics::LayersMeet(c0->layer, c1->layer);
}

// The result is null for a collider that no body owns, as well as for an object of neither kind.
BodyRecord* BodyOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<BodyRecord*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(o->getUserPointer())->owner;
    return nullptr;
}

// The layer of an object that stands for one collider: a collider's own object, or a body whose
// single shape is not wrapped in a compound.
bool SingleLayer(const btCollisionObject* o, int& layer) {
    if (o->getUserIndex() == kColliderObject) {
        layer = static_cast<const ColliderRecord*>(o->getUserPointer())->layer;
        return true;
    }
    // Whatever is not a collider's object is taken for a body here, so callers must turn away
    // kNoObject first, as ObjectsMayMeet does.
    const auto* body = static_cast<const BodyRecord*>(o->getUserPointer());
    if (!body->bareShape) return false;
    layer = body->children.front()->layer;
    return true;
}

// Object-level version of PairReports: layers of compounds are left to ChildShapesMeet.
bool ObjectsMayMeet(const btCollisionObject* o0, const btCollisionObject* o1) {
    if (o0->getUserIndex() == kNoObject || o1->getUserIndex() == kNoObject) return false;
    const BodyRecord* b0 = BodyOfObject(o0);
    const BodyRecord* b1 = BodyOfObject(o1);
    // At least one side must belong to a body. This also makes the next test mean one and the same
    // body, not two nulls.
    if (!b0 && !b1) return false;
    if (b0 == b1) return false;
    const bool solid0 = o0->hasContactResponse(), solid1 = o1->hasContactResponse();
    // Solids of different bodies under one root pass through each other. If either side has no
    // contact response the pair goes on, so a trigger can still notice a body of its own group.
    if (solid0 && solid1 && b0 && b1 && b0->root == b1->root) return false;
    int layer0 = 0, layer1 = 0;
    // With a compound on either side there is no single layer to test, so the pair passes here and
    // is decided child by child.
    if (SingleLayer(o0, layer0) && SingleLayer(o1, layer1)) return Physics::LayersMeet(layer0, layer1);
    return true;
}

// Where the fields Dormant reads lie in any Bullet object, measured on one.
struct ObjectLayout : btCollisionObject {
    // The cast to the base comes first because offsets must count from the btCollisionObject part,
    // which is what other objects share. Deriving from it gives access to its protected fields.
    std::ptrdiff_t Of(const void* field) const {
        return static_cast<const char*>(field) -
               reinterpret_cast<const char*>(static_cast<const btCollisionObject*>(this));
    }
    std::ptrdiff_t state() const { return Of(&m_activationState1); }
    std::ptrdiff_t index2() const { return Of(&m_userIndex2); }
};

} // namespace

// Both offsets are measured during static initialisation, so an initialiser in another source file
// must not rely on them being set yet.
const std::ptrdiff_t kActivationStateAt = ObjectLayout().state();
const std::ptrdiff_t kUserIndex2At = ObjectLayout().index2();

// Stricter than the == of Vector3 and Quaternion: a move below their tolerance still counts, and q
// and -q are different poses here.
bool SamePose(const Pose& a, const Pose& b) {
    return SameBits(&a.position, &b.position, sizeof(Vector3)) &&
           SameBits(&a.rotation, &b.rotation, sizeof(Quaternion));
}

// Size, center and scale are compared to the bit, so even a change that Vector3's == would
// overlook makes the parameters differ.
bool ShapeParams::operator==(const ShapeParams& o) const {
    return kind == o.kind && SameBits(&size, &o.size, sizeof(Vector3)) &&
           SameBits(&center, &o.center, sizeof(Vector3)) && SameBits(&scale, &o.scale, sizeof(Vector3));
}

// A filter callback replaces Bullet's own group and mask test, so that test has to be repeated
// here before the rules on bodies and layers are asked.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const bool masks = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                       (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    return masks && ObjectsMayMeet(static_cast<const btCollisionObject*>(a->m_clientObject),
                                   static_cast<const btCollisionObject*>(b->m_clientObject));
}

bool FilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    // Two sleepers keep their last manifold: a body asleep in a zone keeps overlapping it. Most
    // pairs of a settled yard are such, so that is asked first.
    if (!a->isActive() && !b->isActive()) return false;
    return ObjectsMayMeet(a, b);
}

// Bullet's test drops pairs in which a side has no contact response or both sides are static or
// kinematic; ObjectsMayMeet then adds the rules on roots and layers.
bool FilteringDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
    return btCollisionDispatcher::needsResponse(a, b) && ObjectsMayMeet(a, b);
}

namespace {

// The list sits in the record of the object itself: a collider with its own object keeps its own
// manifolds, even when a body owns it.
std::vector<btPersistentManifold*>* ManifoldsOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return &static_cast<BodyRecord*>(o->getUserPointer())->manifolds;
    if (o->getUserIndex() == kColliderObject)
        return &static_cast<ColliderRecord*>(o->getUserPointer())->manifolds;
    return nullptr;
}

} // namespace

// Enters each new manifold in the lists of both its objects, so one object's contacts can be found
// without going through all of the dispatcher's. releaseManifold is the counterpart that keeps the
// lists free of dead pointers.
btPersistentManifold* FilteringDispatcher::getNewManifold(const btCollisionObject* b0,
                                                          const btCollisionObject* b1) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(b0, b1);
    for (const btCollisionObject* o : {b0, b1})
        if (auto* list = ManifoldsOf(o)) list->push_back(manifold);
    return manifold;
}

void FilteringDispatcher::releaseManifold(btPersistentManifold* manifold) {
    for (const btCollisionObject* o : {manifold->getBody0(), manifold->getBody1()})
        if (auto* list = ManifoldsOf(o)) {
            // The lists must let go before the base class frees the manifold below. The last entry
            // fills the gap, so removal shifts nothing but the order of a list means nothing.
            const auto it = std::find(list->begin(), list->end(), manifold);
            if (it == list->end()) continue;
            *it = list->back();
            list->pop_back();
        }
    btCollisionDispatcher::releaseManifold(manifold);
}

// A valid child index picks that collider. Otherwise the answer is clear only for a body with a
// single collider: index -1 gives that one, but on a body with three it gives null.
ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kColliderObject)
        return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(body->children.size()))
        return body->children[static_cast<std::size_t>(childIndex)];
    return body->children.size() == 1 ? body->children.front() : nullptr;
}

// The collider-level rule for a pair. Here both colliders are known, so layers are tested
// directly, with no exception for compounds as in ObjectsMayMeet.
bool PairReports(const ColliderRecord& a, const ColliderRecord& b) {
    if (!a.owner && !b.owner) return false;
    if (a.owner == b.owner) return false;
    if (!Physics::LayersMeet(a.layer, b.layer)) return false;
    const bool solid = !a.trigger && !b.trigger;
    // Both owners must exist before their roots are compared, since a collider without a body has
    // a null owner.
    return !(solid && a.owner && b.owner && a.owner->root == b.owner->root);
}

// ---- the world ----

BulletWorld::BulletWorld(Scene& scene)
    : scene_(scene), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    // These two callbacks are Bullet globals, shared by every world in the process.
    // ChildShapesMeet uses no world state, so it does not matter which world set them last.
    gCompoundChildShapePairCallback = ChildShapesMeet;
    gCompoundCompoundChildShapePairCallback = ChildShapesMeet;
    // Sleeping things keep their boxes; whatever the sync moves gets its box updated there.
    world_.setForceUpdateAllAabbs(false);
    world_.setGravity(btVector3(0, 0, 0)); // each body gets its own, see ApplyGravity
    // New pairs are found in the tree walk after the step's moves, once, not at every move.
    broadphase_.m_deferedcollide = true;
    world_.getPairCache()->setOverlapFilterCallback(&pairFilter_);
}

BulletWorld::~BulletWorld() {
    // Taking an object out of the world releases its manifolds, which goes through the records'
    // lists, so all records must still be alive in these loops. Clearing record_ makes a later
    // Remove for the component return at once.
    for (auto& b : bodies_) {
        if (b->inWorld) world_.removeRigidBody(b->rb.get());
        b->body->record_ = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->objectInWorld) world_.removeCollisionObject(c->object.get());
        c->collider->record_ = nullptr;
    }
    // Nodes can outlive this world, and each still points to its entry as watcher.
    for (auto& [node, entry] : entries_) entry->node->setWatcher(nullptr);
    // Emptied in the destructor's body, so the Bullet objects go while the world and dispatcher
    // members still exist.
    bodies_.clear();
    colliders_.clear();
}

// Makes the record only: no shape and no Bullet object yet. Adding a collider that already has a
// record does nothing.
void BulletWorld::Add(Collider& collider) {
    if (collider.record_) return;
    auto record = std::make_unique<ColliderRecord>();
    record->world = this;
    record->collider = &collider;
    record->node = &collider.node();
    // Colliders and bodies draw from the same counter, so the numbers order both kinds together.
    record->order = nextOrder_++;
    collider.record_ = record.get();
    EntryOf(collider.node()).colliders.push_back(record.get());
    // The raw pointers handed out above stay good, because neither this move nor growth of the
    // vector moves the record itself.
    colliders_.push_back(std::move(record));
    structureDirty_ = true;
}

void BulletWorld::Remove(Collider& collider) {
    ColliderRecord* c = collider.record_;
    if (!c) return;
    Forget(*c);
    DetachObject(*c);
    // Must come before SetOwnership, which clears the owner that has to be told.
    if (c->mode == ColliderMode::BodyChild && c->owner) MarkDirty(*c->owner);
    SetOwnership(*c, ColliderMode::None, nullptr);
    // The owner's compound is not rebuilt here and may still point to this shape, so the shape is
    // kept alive in retired_ instead of being freed with the record.
    if (c->shape) retired_.push_back(std::move(c->shape));
    if (c->queued) std::erase(queuedColliders_, c);
    std::erase(wokenColliders_, c);
    LeaveEntry(c->node, c, nullptr);
    collider.record_ = nullptr;
    auto it = std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& r) { return r.get() == c; });
    // Destroys the record, so every list that holds c has to be cleared of it by now.
    colliders_.erase(it);
    structureDirty_ = true;
}

void BulletWorld::Add(Rigidbody& body) {
    if (body.record_) return;
    auto record = std::make_unique<BodyRecord>();
    record->world = this;
    record->body = &body;
    record->node = &body.node();
    record->useGravity = body.useGravity();
    record->order = nextOrder_++;
    // A body starts as the root of its own group.
    record->root = record.get();
    // Room for a few colliders now, while the body is being made, not at its first step.
    record->children.reserve(4);
    // Starts empty and without Bullet's tree over the children.
    record->compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(body.mass(), nullptr, record->compound.get());
    record->rb = std::make_unique<btRigidBody>(info);
    record->rb->setUserIndex(kBodyObject);
    record->rb->setUserPointer(record.get());
    // Without this flag Bullet would overwrite the body's own gravity with the world's, which is
    // zero, when the body is added.
    record->rb->setFlags(record->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // While a body has no record its velocities live in the component. Remove stores them there,
    // so taking a body out and adding it again keeps its motion.
    record->rb->setLinearVelocity(ToBt(body.velocity_));
    record->rb->setAngularVelocity(ToBt(body.angularVelocity_));
    record->read = {body.node().position(), body.node().rotation()};
    body.record_ = record.get();
    EntryOf(body.node()).bodies.push_back(record.get());
    rigidBodies_.push_back(record->rb.get());
    bodies_.push_back(std::move(record));
    structureDirty_ = true;
}

void BulletWorld::Remove(Rigidbody& body) {
    BodyRecord* b = body.record_;
    if (!b) return;
    // Its pairs are looked for again, and end unless found: the Bullet body goes with the record.
    for (auto* list : {&previous_, &dormantSolids_, &dormantTriggers_})
        for (ContactPair& p : *list) {
            // The pair is kept with an empty object rather than erased as in Forget, because its
            // colliders live on without the body.
            if (p.objectA == b->rb.get()) p.objectA = nullptr;
            if (p.objectB == b->rb.get()) p.objectB = nullptr;
        }
    pairsStirred_ = true;
    // Read before the record goes. A riding body hands back zero instead of the velocity Bullet
    // holds.
    body.velocity_ = b->riding ? Vector3::zero() : FromBt(b->rb->getLinearVelocity());
    body.angularVelocity_ = b->riding ? Vector3::zero() : FromBt(b->rb->getAngularVelocity());
    // Has to happen while the record lives, since releasing the manifolds looks up its list.
    if (b->inWorld) world_.removeRigidBody(b->rb.get());
    for (auto& c : colliders_) {
        if (c->owner != b) continue;
        // The colliders outlast their body: they lose object, owner and child index here, and
        // structureDirty_ below marks that the structure has changed.
        DetachObject(*c);
        SetOwnership(*c, ColliderMode::None, nullptr);
        c->childIndex = -1;
    }
    for (auto& other : bodies_) {
        // Bodies that were carried by this one, or had it as root, would otherwise keep a dangling
        // pointer. Each of the latter becomes its own root again.
        if (other->carrier == b) other->carrier = nullptr;
        if (other->root == b) other->root = other.get();
    }
    LeaveEntry(b->node, nullptr, b);
    std::erase(live_, b);
    if (b->queued) std::erase(queuedBodies_, b);
    body.record_ = nullptr;
    // Needs b->rb, so it comes before the record and its Bullet body are erased.
    std::erase(rigidBodies_, b->rb.get());
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& r) { return r.get() == b; });
    bodies_.erase(it);
    structureDirty_ = true;
}

// Pairs with a collider that leaves end silently: no Exit for a disabled or destroyed collider.
void BulletWorld::Forget(ColliderRecord& c) {
    for (auto* list : {&previous_, &dormantSolids_, &dormantTriggers_})
        std::erase_if(*list, [&](const ContactPair& p) { return p.a == &c || p.b == &c; });
}

// Finds or makes the node's single entry. The entry is held by pointer, so the address given to
// the node as watcher stays good when the map changes.
NodeEntry& BulletWorld::EntryOf(Node& node) {
    std::unique_ptr<NodeEntry>& entry = entries_[&node];
    if (!entry) {
        entry = std::make_unique<NodeEntry>();
        entry->world = this;
        entry->node = &node;
        node.setWatcher(entry.get());
    }
    return *entry;
}

// Callers pass the one record that leaves and null for the other. The entry goes only with its
// last record, and then first leaves changedNodes_ and the node's watcher, which both point to it.
void BulletWorld::LeaveEntry(const Node* node, ColliderRecord* collider, BodyRecord* body) {
    const auto it = entries_.find(node);
    if (it == entries_.end()) return;
    NodeEntry& entry = *it->second;
    if (collider) std::erase(entry.colliders, collider);
    if (body) std::erase(entry.bodies, body);
    if (!entry.colliders.empty() || !entry.bodies.empty()) return;
    if (entry.listed) std::erase(changedNodes_, &entry);
    entry.node->setWatcher(nullptr);
    entries_.erase(it);
}

// The flag lets several changes of one node list it only once.
void NodeEntry::NodeChanged() {
    if (listed) return;
    listed = true;
    world->Listed(*this);
}

void NodeEntry::ParentChanged() {
    // Set before NodeChanged, which returns early for a node already listed; the new parent must
    // be noted even then.
    reparented = true;
    world->Reparented();
    NodeChanged();
}

void BulletWorld::Queue(BodyRecord& body) {
    // Set even when the body is already queued, so told_ records each request.
    told_ = true;
    if (body.queued) return;
    body.queued = true;
    queuedBodies_.push_back(&body);
}

void BulletWorld::Queue(ColliderRecord& collider) {
    told_ = true;
    if (collider.queued) return;
    collider.queued = true;
    queuedColliders_.push_back(&collider);
}

void BulletWorld::MarkDirty(BodyRecord& body) {
    body.dirty = true;
    Queue(body);
}

void BulletWorld::SetOwnership(ColliderRecord& c, ColliderMode mode, BodyRecord* owner) {
    // Leaves the old owner's trigger list while mode and owner still name it. Setting the same
    // owner again therefore keeps one entry, not two. The old owner must still be alive.
    if (c.mode == ColliderMode::BodyTrigger && c.owner) std::erase(c.owner->triggers, &c);
    c.mode = mode;
    c.owner = owner;
    if (mode == ColliderMode::BodyTrigger && owner) owner->triggers.push_back(&c);
}

// Takes the object out of the world but does not destroy it. The flag makes a second call
// harmless.
void BulletWorld::DetachObject(ColliderRecord& c) {
    if (!c.objectInWorld) return;
    // Out of the world its old pairs cannot stand as they were.
    MarkStepStart(*c.object, true);
    pairsStirred_ = true;
    world_.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
}

} // namespace engine
