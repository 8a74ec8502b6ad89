#pragma once
// What a component learns when one of its solid colliders starts touching another. Every field is
// a copy taken after the step; the pointers stay valid for the reaction that receives them.
#include "platform/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the body the other collider belongs to, if any
    Vector3 point;                  // a contact point, in world space
    Vector3 normal;                 // at that point, pointing from the other collider toward this one
    Vector3 relativeVelocity;       // this body's velocity minus the other's, before the step
};

} // namespace engine
