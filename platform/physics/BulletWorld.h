#pragma once
// Inside the physics world: the Bullet objects behind every collider and body, and the books
// that tie them to the scene. Used only by platform/physics.
//
// How the scene maps onto Bullet:
//  - a body is a btRigidBody whose shape is a compound of the solid colliders that belong to it;
//    its Bullet frame sits at the centre of mass, the node's frame is offset from it;
//  - a static collider (no body above it) and a trigger that belongs to a body each have a plain
//    collision object of their own; a body's triggers follow their nodes every step;
//  - which collider belongs to which body is found again at the sync after a body came or went
//    (for all of them) or a node changed parent (for those under it), so reparenting, adding or
//    removing a body takes effect before the next step;
//  - otherwise a sync looks only at what may have changed: the records on nodes that told it they
//    moved, what code reshaped or woke, and the bodies that were awake in the last step. A sleeper
//    nobody touched stands as the last sync left it.
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class BulletWorld;
class Component;
class Rigidbody;
class Scene;
struct RaycastHit;

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// Exactly the same floats: "has code moved this node since we last looked".
bool SamePose(const Pose& a, const Pose& b);

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}

enum class ColliderMode { None, Static, BodyChild, BodyTrigger };

// What a collider's Bullet shape is built from; a change rebuilds the shape.
struct ShapeParams {
    ColliderShape kind = ColliderShape::Box;
    Vector3 size;   // box: full size; sphere: x is the radius
    Vector3 center; // in the node's axes, scaled
    Vector3 scale;  // the node's world scale
    bool operator==(const ShapeParams& o) const;
};

// Tags stored in btCollisionObject::getUserIndex() so a Bullet object leads back to its record.
enum ObjectKind : int { kNoObject = 0, kColliderObject = 1, kBodyObject = 2 };
// getUserIndex2(): whether the object was awake when the step began, kept on the object itself
// so the contact scan asks no record.
enum StepStart : int { kAwakeBefore = 0, kAsleepBefore = 1 };

struct BodyRecord;

struct ColliderRecord {
    BulletWorld* world = nullptr;
    Collider* collider = nullptr;
    const Node* node = nullptr; // the collider's, kept here so a sync reads its stamp in one step
    std::uint64_t order = 0;    // registration order: the sort key of contact pairs
    ColliderMode mode = ColliderMode::None;
    BodyRecord* owner = nullptr;
    int childIndex = -1; // in the owner's compound, while solid
    bool trigger = false;
    int layer = 0;
    ShapeParams params;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // static colliders and body triggers
    bool objectInWorld = false;
    Pose placed;        // own object: world pose last given to Bullet; child: pose in the body
    bool moved = false; // own object placed anew by this sync
    bool fresh = false; // own object just added to the world
    // What the last sync saw: the node's change stamp. While it stays and the collider was not
    // reshaped, neither the shape nor the pose can have changed.
    std::uint64_t seenStamp = 0;
    bool reshaped = false; // told by the collider, so a sync does not ask it
    // Bullet's manifolds on its own object, so the contact scan reaches them from the collider.
    std::vector<btPersistentManifold*> manifolds;
    std::uint64_t awakeStep = 0; // the last step its own object did not sleep through
    bool touched = false;        // the running sync looks at its shape and pose
    bool queued = false;         // in the list the next sync looks at
    bool reparented = false;     // hangs somewhere new: the running sync finds its owner again
};

struct BodyRecord {
    BulletWorld* world = nullptr;
    Rigidbody* body = nullptr;
    const Node* node = nullptr; // the body's
    std::uint64_t order = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    bool inWorld = false;
    std::vector<ColliderRecord*> children;        // the compound's children, in its order
    std::vector<ColliderRecord*> triggers;        // its triggers with objects of their own
    std::vector<btPersistentManifold*> manifolds; // Bullet's manifolds on the body
    std::uint64_t awakeStep = 0;                  // the last step it did not sleep through
    BodyRecord* carrier = nullptr;                // nearest body above, while riding
    BodyRecord* root = nullptr;                   // topmost carrier, or itself
    bool riding = false;
    bool kinematic = false; // Bullet flags as last applied: kinematic or riding
    // The body's own settings as the record last heard them, so a step reads no component.
    bool bodyKinematic = false;
    bool useGravity = true;
    bool dirty = true;      // compound, mass or mode must be rebuilt at the next sync
    Vector3 com;            // centre of mass in the node's axes, as applied
    Pose read;              // node pose as the world last left or found it
    Vector3 velocityBefore; // at the start of the step, for contact reports
    bool awakeBefore = false;
    std::uint64_t seenStamp = 0; // the node's change stamp at the last sync
    Vector3 gravity;             // as last given to Bullet, once gravityApplied
    bool gravityApplied = false;
    // The one solid collider stands at the centre of mass, square: Bullet gets its shape as it
    // is, not wrapped in a compound.
    bool bareShape = false;
    bool queued = false; // in the list the next sync looks at
};

// The records on one node, which tells the world when it changes.
struct NodeEntry final : NodeWatcher {
    BulletWorld* world = nullptr;
    Node* node = nullptr;
    std::vector<ColliderRecord*> colliders;
    std::vector<BodyRecord*> bodies; // the first one added is the node's body
    bool listed = false;             // changed since the last sync
    bool reparented = false;         // it or a node above it changed parent since the last sync
    void NodeChanged() override;
    void ParentChanged() override;
};

// What a pair of this step reports, once the ended ones have.
enum class PairReport : std::uint8_t { None, Stay, EnterStay, CollisionEnter };

struct ContactPair {
    ColliderRecord* a = nullptr; // a->order < b->order
    ColliderRecord* b = nullptr;
    // The Bullet objects the pair was found on (null once one has gone).
    const btCollisionObject* objectA = nullptr;
    const btCollisionObject* objectB = nullptr;
    bool trigger = false;
    PairReport report = PairReport::None;
    bool dormant = false; // both objects slept through the step
    Vector3 point;
    Vector3 normal; // from b toward a
    // The colliders' registration orders, kept here so that ordering pairs reads no record.
    std::uint64_t orderA = 0, orderB = 0;
    bool operator<(const ContactPair& o) const {
        return orderA != o.orderA ? orderA < o.orderA : orderB < o.orderB;
    }
    bool SameColliders(const ContactPair& o) const { return a == o.a && b == o.b; }
};

enum class ContactKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct ContactEvent {
    ContactKind kind;
    Ref<Collider> self;
    Ref<Collider> other;
    Ref<Rigidbody> selfBody;
    Collision collision; // as seen from self
};

// Filters pairs by the scene's rules before Bullet spends time on them.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
    // Each manifold is also listed on the records of its two objects, so the contact scan reads
    // those of the objects that were awake and not every manifold of a sleeping pile.
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
};

// Keeps pairs that can never report (one body's own colliders, two statics, layers that never
// meet, solids riding in one stack) out of the broadphase's pair cache, which is walked every step.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

class BulletWorld {
public:
    explicit BulletWorld(Scene& scene);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    void Sync();
    void Step(float step);
    void WriteBack();
    void GatherContacts();
    void Deliver();
    bool Cast(Vector3 from, Vector3 to, RaycastHit* hit, int layerMask);

    Vector3 AutoCenterOfMass(const BodyRecord& body) const;
    // The next sync looks at this body or collider again (code changed or woke it).
    void Queue(BodyRecord& body);
    void Queue(ColliderRecord& collider);
    void MarkDirty(BodyRecord& body);
    void Listed(NodeEntry& entry) {
        changedNodes_.push_back(&entry);
        told_ = true;
    }
    void Reparented() { reparented_ = true; }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    int contactCount() const {
        return static_cast<int>(previous_.size() + dormantSolids_.size() + dormantTriggers_.size());
    }

private:
    // sync
    BodyRecord* FindBody(const Node* from) const;
    NodeEntry& EntryOf(Node& node);
    void LeaveEntry(const Node* node, ColliderRecord* collider, BodyRecord* body);
    void SetOwnership(ColliderRecord& c, ColliderMode mode, BodyRecord* owner);

    void UpdateCarrier(BodyRecord& body);
    void UpdateCollider(ColliderRecord& c, bool findOwner);
    void Reconfigure(ColliderRecord& c, ColliderMode mode, BodyRecord* owner, const ShapeParams& p);
    void DetachObject(ColliderRecord& c);
    void AttachObject(ColliderRecord& c);
    void SyncBody(BodyRecord& body);
    void Rebuild(BodyRecord& body);
    void ApplyMass(BodyRecord& body);
    void ApplyGravity(BodyRecord& body);
    void FollowNode(BodyRecord& body, const Pose& node);
    void UpdateChildPoses(BodyRecord& body, bool bodyMoved);
    void PlaceObject(ColliderRecord& c);
    Pose ChildPose(const ColliderRecord& c, const BodyRecord& body) const;
    // contacts
    void ScanManifold(const btPersistentManifold& manifold);
    void AddPair(ColliderRecord* c0, ColliderRecord* c1, const btCollisionObject* o0,
                 const btCollisionObject* o1, const btManifoldPoint& pt);
    // A pair of the last step whose colliders both slept through this one.
    bool StillDormant(const ContactPair& pair) const;
    void MakeEvents(const ContactPair& pair, ContactKind kind);
    void PushEvent(ContactKind kind, ColliderRecord& self, ColliderRecord& other, Vector3 point,
                   Vector3 normal);
    void DeliverEvent(const ContactEvent& e);
    void DeliverToNode(Node& node, const ContactEvent& e);
    void Forget(ColliderRecord& c);

    Scene& scene_;
    btDefaultCollisionConfiguration config_;
    FilteringDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    PairFilter pairFilter_;

    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<ColliderRecord*> placing_; // a sync's colliders whose own objects it places
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<btRigidBody*> rigidBodies_; // bodies_' Bullet bodies, side by side for WriteBack
    std::unordered_map<const Node*, std::unique_ptr<NodeEntry>> entries_;
    std::vector<NodeEntry*> changedNodes_;
    std::vector<ColliderRecord*> queuedColliders_;
    std::vector<BodyRecord*> queuedBodies_;
    // Bodies not asleep through the last step (kinematic ones among them), in bodies_' order:
    // every sync until the next step looks at them.
    std::vector<BodyRecord*> live_;
    std::vector<BodyRecord*> syncing_; // a sync's bodies
    // Colliders whose own objects a sync woke: with live_, all whose manifolds the scan reads.
    std::vector<ColliderRecord*> wokenColliders_;
    std::vector<btPersistentManifold*> scanning_; // the step's manifolds to read
    std::vector<ColliderRecord*> looking_;        // a sync's colliders
    Vector3 seenGravity_;
    std::vector<std::unique_ptr<btCollisionShape>> retired_; // shapes a compound may still name
    std::uint64_t nextOrder_ = 1;
    // Bodies or colliders came or went: owners and carriers are found again at the next sync.
    bool structureDirty_ = true;
    // Nodes changed parent: the next sync finds owners and carriers again for the records on
    // them and under them (their entries say so).
    bool reparented_ = false;
    // Something was told or queued, or a step ran, since the last sync: Bullet may not stand as
    // the scene does. A cast syncs only then, so the casts of one frame with nothing moved between
    // them sync once.
    bool told_ = true;

    // The last step's pairs: those with an object awake in it, and those whose objects both slept
    // through it, which are not looked at again until something that slept wakes or leaves
    // (pairsStirred_).
    std::vector<ContactPair> previous_;
    std::vector<ContactPair> dormantSolids_;
    std::vector<ContactPair> dormantTriggers_;
    bool pairsStirred_ = false;
    std::uint64_t steps_ = 0;
    std::vector<ContactPair> fellAsleep_;
    std::vector<ContactPair> current_;
    std::vector<ContactPair> scanned_; // this step's pairs found on manifolds Bullet refreshed
    std::vector<ContactEvent> events_;
    std::vector<Ref<Component>> targets_;
};

// The scene's pair rules, shared by Bullet's filter, the contact scan and the queries.
ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex);
// Asleep through the whole of the last step: Bullet left its manifolds as they were. Asked of
// every manifold and kept pair at every step, so it is inline.
inline bool Dormant(const btCollisionObject* o) {
    return o && !o->isActive() && o->getUserIndex2() == kAsleepBefore;
}
// Asks early for the two fields Dormant reads: they lie on cache lines of their own past the
// transforms, so the object's start would not bring them in. The records and Bullet objects of a
// big yard lie all over the heap, and a step's walks through them are mostly waiting for memory.
extern const std::ptrdiff_t kActivationStateAt, kUserIndex2At;
inline void PrefetchDormancy(const btCollisionObject* object) {
    const char* at = reinterpret_cast<const char*>(object);
    __builtin_prefetch(at + kActivationStateAt);
    __builtin_prefetch(at + kUserIndex2At);
}
// Notes on the object whether it is awake as a step begins.
inline void MarkStepStart(btCollisionObject& o, bool awake) {
    o.setUserIndex2(awake ? kAwakeBefore : kAsleepBefore);
}
bool PairReports(const ColliderRecord& a, const ColliderRecord& b);

} // namespace engine
