/*
 * Holds the out-of-line maths behind the vector, quaternion, colour and smoothing types. The
 * functions are pure apart from SmoothDamp, which carries its velocity between calls in the
 * caller's variable. Degenerate input mostly gets a defined answer: normalizing a tiny vector
 * gives zero, and AngleAxis and LookRotation test for that zero and return the identity. Angles go
 * in and come out in degrees and are radians only inside.
 */
#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <cmath>

namespace engine {

// ---- Mathf ----

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // The floor keeps the division below finite when smoothTime is 0 or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what limits the speed. The target is then moved to
    // match, which is why the real one was saved first.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step has passed the real target: going from 0 to 10, an output of 10.2 is set
    // back to 10. The velocity then comes out as 0, and the test on deltaTime avoids 0/0.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

// ---- Vector2 / Vector3 ----

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}
Vector2 Vector2::normalized() const {
    const float m = magnitude();
    // Vectors too short to have a reliable direction become zero instead of being divided by
    // almost nothing.
    return m > 1e-5f ? *this / m : zero();
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}
Vector3 Vector3::normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const Vector3 d = target - current;
    const float dist = d.magnitude();
    // The last step lands exactly on the target. The second test prevents 0/0 when maxDistance is
    // negative and the points coincide.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    // Comparing squares leaves the square root to vectors that are really too long.
    const float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    const float sq = Dot(onNormal, onNormal);
    // A normal of almost no length has no direction to project on, so the result is zero.
    if (sq < Mathf::Epsilon) return zero();
    return onNormal * (Dot(v, onNormal) / sq);
}
float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
    const float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}
Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// ---- Quaternion ----

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion holds half the angle: 90 degrees about up gives about (0, 0.707, 0, 0.707).
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

// The order matters: in a * b the rotation b is applied first, then a.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Gives the same as q * v * conjugate(q) with two cross products. It holds for unit quaternions
// only; other lengths distort the result.
Vector3 Quaternion::operator*(Vector3 v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Brings an angle into 0..360 with 360 left out: -90 becomes 270 and 725 becomes 5.
static float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // fmod of a tiny negative can round to exactly 360.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    // Rotation matrix entries needed for R = Ry * Rx * Rz.
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    const float m20 = 2 * (q.x * q.z - q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // In this rotation order m12 is minus the sine of the x angle. The clamp keeps rounding from
    // handing asin a value outside its range.
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Looking almost straight up or down (past about 89.7 degrees) the y and z turns share one
    // axis and cannot be told apart. The whole turn is given to y and z is set to 0.
    if (std::fabs(sx) > 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    } else {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    auto clean = [](float deg) {
        float wrapped = Wrap360(deg);
        // Snap values a hair below 360 (float noise of 0) back to 0.
        if (wrapped > 359.9999f) wrapped = 0.0f;
        return wrapped;
    };
    return {clean(ex * Mathf::Rad2Deg), clean(ey * Mathf::Rad2Deg), clean(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight along up: pick any right that is perpendicular.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
    }
    r = r.normalized();
    // Computed anew because the given up need not be perpendicular to forward; r, u and f must be
    // for the matrix to be a rotation.
    const Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch first works out a component that is surely not small, as s is four times that
    // component and divides the others. For the identity the trace is 3, so s is 4 and w is 1. The
    // other branches start from the largest diagonal entry.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 f = from.normalized(), t = to.normalized();
    const float d = Vector3::Dot(f, t);
    // Near half a turn both the cross product and 1 + d below go to zero, so they no longer define
    // an axis.
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any perpendicular axis.
        Vector3 axis = Vector3::Cross(Vector3::right(), f);
        // The first cross product vanishes when f lies along right; up is then perpendicular to
        // it.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), f);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(f, t);
    // Normalizing this sum halves the angle without trigonometry: for vectors 90 degrees apart the
    // cross product has length 1 and w is 1, which is a half angle of 45. If either vector is zero
    // the result is the identity.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    return Quaternion(glm::slerp(a.glm(), b.glm(), t)).normalized();
}
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping b makes the blend take the shorter way round.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // The absolute value treats q and -q as equal, and the result is doubled because the dot
    // product gives the half angle. Differences below roughly 0.16 degrees are reported as exactly
    // 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Avoids dividing by 0, and snaps to the target once Angle no longer sees a difference.
    if (angle == 0.0f) return to;
    // Turns the limit into a share of the way: 30 degrees of a 90 degree gap is t = 1/3. Only the
    // upper end is capped, so a negative limit turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

// ---- Color ----

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Color::Shade(float factor) const {
    auto c = [&](float v) {
        // Up to 1 the channel is scaled; above 1 it moves towards white by the excess. A channel
        // of 0.4 becomes 0.2 at factor 0.5, 0.7 at 1.5 and 1 at 2.
        return Mathf::Clamp01(factor <= 1.0f ? v * factor : v + (1.0f - v) * (factor - 1.0f));
    };
    return {c(r), c(g), c(b), a};
}
bool Color::operator==(Color o) const {
    auto near = [](float p, float q) { return std::fabs(p - q) < 1e-5f; };
    return near(r, o.r) && near(g, o.g) && near(b, o.b) && near(a, o.a);
}
std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// ---- Geometry ----

Vector3 PointInUnitSphere(float u1, float u2, float u3) {
    // Direction from two uniforms, radius from the cube root of the third: uniform in volume.
    const float zc = 1.0f - 2.0f * Mathf::Clamp01(u1);
    const float phi = 2.0f * Mathf::PI * Mathf::Clamp01(u2);
    // The floor at 0 keeps a rounding error near the poles from reaching sqrt as a negative
    // number.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - zc * zc));
    // Half the radius encloses an eighth of the volume, and so u3 = 0.125 gives 0.5. Using u3
    // directly would crowd the points around the centre.
    const float radius = std::cbrt(Mathf::Clamp01(u3));
    return Vector3{ring * std::cos(phi), ring * std::sin(phi), zc} * radius;
}

} // namespace engine
