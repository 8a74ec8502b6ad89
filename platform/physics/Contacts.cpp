// Contact reactions: Bullet's manifolds are read after the step, compared with the previous
// step's pairs, and turned into events that are delivered once Bullet is done.
#include "platform/physics/BulletWorld.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

namespace {

// A trigger reports only a true overlap; solids count as touching from a hair's breadth apart,
// so a body resting on the ground does not start a new contact whenever it lifts by a rounding
// error.
constexpr float kTouchDistance = 0.005f;

} // namespace

namespace {

// Adds `more` (in order) to `list` (in order).
void MergeInto(std::vector<ContactPair>& list, const std::vector<ContactPair>& more,
               std::vector<ContactPair>& scratch) {
    if (more.empty()) return;
    scratch.clear();
    std::merge(list.begin(), list.end(), more.begin(), more.end(), std::back_inserter(scratch));
    list.swap(scratch);
}

} // namespace

void BulletWorld::GatherContacts() {
    // Pairs between things that slept through the step stand as they were: their manifolds are
    // untouched, so they are not read again, and their pairs (already in order) are merged with
    // those of the manifolds Bullet did refresh. Pairs whose two objects slept through the last
    // step too are kept apart and not looked at, unless something that slept woke or left.
    scanned_.clear();
    // Only the manifolds of objects that were awake: the bodies live in this step and the
    // colliders' objects a sync woke. Read in Bullet's order, as a walk over them all would.
    scanning_.clear();
    for (const BodyRecord* b : live_)
        scanning_.insert(scanning_.end(), b->manifolds.begin(), b->manifolds.end());
    for (ColliderRecord* c : wokenColliders_) {
        if (!c->objectInWorld || Dormant(c->object.get()) || c->awakeStep == steps_) continue;
        if (c->awakeStep + 1 != steps_) pairsStirred_ = true;
        c->awakeStep = steps_;
        scanning_.insert(scanning_.end(), c->manifolds.begin(), c->manifolds.end());
    }
    wokenColliders_.clear();
    std::sort(scanning_.begin(), scanning_.end(),
              [](const btPersistentManifold* a, const btPersistentManifold* b) {
                  return a->m_index1a < b->m_index1a;
              });
    scanning_.erase(std::unique(scanning_.begin(), scanning_.end()), scanning_.end());
    for (const btPersistentManifold* m : scanning_) {
        if (Dormant(m->getBody0()) && Dormant(m->getBody1())) continue;
        ScanManifold(*m);
    }
    std::sort(scanned_.begin(), scanned_.end());

    // One walk through the last step's pairs and this step's, both in order: it makes this step's
    // list and says what each pair has to report. Ended overlaps report at once, so that leaving
    // one zone and entering the next in one step ends in the next; the rest report afterwards in
    // the order of the new list. A pair found again reports only a Stay (triggers) or nothing.
    if (pairsStirred_) {
        MergeInto(previous_, dormantSolids_, current_);
        MergeInto(previous_, dormantTriggers_, current_);
        dormantSolids_.clear();
        dormantTriggers_.clear();
        pairsStirred_ = false;
    }
    current_.clear();
    events_.clear();
    // `match`: the first pair scanned with the same colliders as `old`, if any.
    const auto settle = [&](const ContactPair& old, const ContactPair* match) {
        const bool dormant = StillDormant(old);
        const bool stillOn = match ? match->trigger == old.trigger : dormant;
        if (!stillOn && old.trigger) MakeEvents(old, ContactKind::TriggerExit);
        if (!dormant) return;
        current_.push_back(old);
        current_.back().report = old.trigger ? PairReport::Stay : PairReport::None;
        current_.back().dormant = true;
    };
    auto kept = previous_.begin();
    const ContactPair* match = nullptr;
    for (const ContactPair& pair : scanned_) {
        for (; kept != previous_.end() && *kept < pair; ++kept) {
            settle(*kept, match);
            match = nullptr;
        }
        const bool same = kept != previous_.end() && kept->SameColliders(pair);
        if (same && !match) match = &pair;
        const bool known = same && kept->trigger == pair.trigger;
        current_.push_back(pair);
        current_.back().report = pair.trigger ? (known ? PairReport::Stay : PairReport::EnterStay)
                                              : (known ? PairReport::None : PairReport::CollisionEnter);
    }
    for (; kept != previous_.end(); ++kept) {
        settle(*kept, match);
        match = nullptr;
    }

    // The triggers kept apart report their Stay in their places in the order.
    auto asleep = dormantTriggers_.cbegin();
    for (const ContactPair& pair : current_) {
        for (; asleep != dormantTriggers_.cend() && *asleep < pair; ++asleep)
            MakeEvents(*asleep, ContactKind::TriggerStay);
        switch (pair.report) {
        case PairReport::None:
            break;
        case PairReport::Stay:
            MakeEvents(pair, ContactKind::TriggerStay);
            break;
        case PairReport::EnterStay:
            MakeEvents(pair, ContactKind::TriggerEnter);
            MakeEvents(pair, ContactKind::TriggerStay);
            break;
        case PairReport::CollisionEnter:
            MakeEvents(pair, ContactKind::CollisionEnter);
            break;
        }
    }
    for (; asleep != dormantTriggers_.cend(); ++asleep) MakeEvents(*asleep, ContactKind::TriggerStay);
    // Pairs that slept through this step join those kept apart. From here on a collider that
    // leaves (disabled in a reaction) is forgotten from these lists.
    previous_.clear();
    fellAsleep_.clear();
    for (const ContactPair& pair : current_) (pair.dormant ? fellAsleep_ : previous_).push_back(pair);
    if (fellAsleep_.empty()) return;
    const auto solid = std::stable_partition(fellAsleep_.begin(), fellAsleep_.end(),
                                             [](const ContactPair& p) { return p.trigger; });
    scanned_.assign(fellAsleep_.begin(), solid);
    MergeInto(dormantTriggers_, scanned_, current_);
    scanned_.assign(solid, fellAsleep_.end());
    MergeInto(dormantSolids_, scanned_, current_);
}

void BulletWorld::ScanManifold(const btPersistentManifold& manifold) {
    const int points = manifold.getNumContacts();
    if (points == 0) return;
    const btCollisionObject* o0 = manifold.getBody0();
    const btCollisionObject* o1 = manifold.getBody1();
    // A manifold mostly holds several points of one pair; the pair is wanted once, at its first
    // point that counts.
    const std::size_t first = scanned_.size();
    for (int k = 0; k < points; ++k) {
        const btManifoldPoint& pt = manifold.getContactPoint(k);
        ColliderRecord* c0 = ColliderOf(o0, pt.m_index0);
        ColliderRecord* c1 = ColliderOf(o1, pt.m_index1);
        if (!c0 || !c1 || !PairReports(*c0, *c1)) continue;
        const bool trigger = c0->trigger || c1->trigger;
        if (pt.getDistance() >= (trigger ? 0.0f : kTouchDistance)) continue;
        if (std::any_of(
                scanned_.begin() + static_cast<std::ptrdiff_t>(first), scanned_.end(),
                [&](const ContactPair& p) { return (p.a == c0 && p.b == c1) || (p.a == c1 && p.b == c0); }))
            continue;
        AddPair(c0, c1, o0, o1, pt);
        // A static solid moved onto a sleeping body wakes it.
        if (!trigger && (c0->moved || c1->moved)) {
            for (ColliderRecord* c : {c0, c1})
                if (c->owner) {
                    c->owner->rb->activate(true);
                    Queue(*c->owner);
                }
        }
    }
}

void BulletWorld::AddPair(ColliderRecord* c0, ColliderRecord* c1, const btCollisionObject* o0,
                          const btCollisionObject* o1, const btManifoldPoint& pt) {
    ContactPair pair;
    pair.trigger = c0->trigger || c1->trigger;
    pair.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
    // Bullet's normal points from the second object toward the first.
    Vector3 normal = FromBt(pt.m_normalWorldOnB);
    if (c0->order > c1->order) {
        std::swap(c0, c1);
        std::swap(o0, o1);
        normal = -normal;
    }
    pair.a = c0;
    pair.b = c1;
    pair.objectA = o0;
    pair.objectB = o1;
    pair.orderA = c0->order;
    pair.orderB = c1->order;
    pair.normal = normal;
    scanned_.push_back(pair);
}

bool BulletWorld::StillDormant(const ContactPair& pair) const {
    return Dormant(pair.objectA) && Dormant(pair.objectB);
}

void BulletWorld::MakeEvents(const ContactPair& pair, ContactKind kind) {
    PushEvent(kind, *pair.a, *pair.b, pair.point, pair.normal);
    PushEvent(kind, *pair.b, *pair.a, pair.point, -pair.normal);
}

void BulletWorld::PushEvent(ContactKind kind, ColliderRecord& self, ColliderRecord& other, Vector3 point,
                            Vector3 normal) {
    ContactEvent& e = events_.emplace_back();
    e.kind = kind;
    e.self = self.collider;
    e.other = other.collider;
    e.selfBody = self.owner ? self.owner->body : nullptr;
    e.collision.collider = other.collider;
    e.collision.rigidbody = other.owner ? other.owner->body : nullptr;
    e.collision.point = point;
    e.collision.normal = normal;
    const Vector3 mine = self.owner ? self.owner->velocityBefore : Vector3::zero();
    const Vector3 theirs = other.owner ? other.owner->velocityBefore : Vector3::zero();
    e.collision.relativeVelocity = mine - theirs;
}

void BulletWorld::Deliver() {
    // A reaction may not start another step, so events_ stays put while it is walked.
    for (std::size_t i = 0; i < events_.size(); ++i) DeliverEvent(events_[i]);
    events_.clear();
}

void BulletWorld::DeliverEvent(const ContactEvent& e) {
    Collider* self = e.self.get();
    Collider* other = e.other.get();
    // Disabled, deactivated or destroyed by an earlier reaction: its overlap has ended silently.
    if (!self || !other || !self->registered() || !other->registered()) return;
    DeliverToNode(self->node(), e);
    Rigidbody* body = e.selfBody.get();
    if (body && &body->node() != &self->node()) DeliverToNode(body->node(), e);
}

void BulletWorld::DeliverToNode(Node& node, const ContactEvent& e) {
    targets_.clear();
    for (const auto& component : node.components()) targets_.emplace_back(component.get());
    for (const Ref<Component>& ref : targets_) {
        Component* target = ref.get();
        Collider* other = e.other.get();
        if (!target || !other || !target->isActiveAndEnabled()) continue;
        switch (e.kind) {
        case ContactKind::TriggerEnter:
            scene_.Invoke(*target, "OnTriggerEnter", [&] { target->OnTriggerEnter(*other); });
            break;
        case ContactKind::TriggerStay:
            scene_.Invoke(*target, "OnTriggerStay", [&] { target->OnTriggerStay(*other); });
            break;
        case ContactKind::TriggerExit:
            scene_.Invoke(*target, "OnTriggerExit", [&] { target->OnTriggerExit(*other); });
            break;
        case ContactKind::CollisionEnter:
            scene_.Invoke(*target, "OnCollisionEnter", [&] { target->OnCollisionEnter(e.collision); });
            break;
        }
    }
}

} // namespace engine
