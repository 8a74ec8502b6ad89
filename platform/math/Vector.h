/*
 * Carries positions, directions and sizes as small value types passed by copy. The compound
 * assignments, == and several static helpers are written with the basic operators, so a change to
 * those reaches them too. Equality allows a small distance and so is not transitive: a equal to b
 * and b equal to c does not make a equal to c. Code that must notice every change has to compare
 * the bits instead.
 */
#pragma once
// The engine's 2D and 3D vectors: plain floats, convertible to and from GLM.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <ostream>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    explicit Vector2(const glm::vec2& v) : x(v.x), y(v.y) {}
    glm::vec2 glm() const { return {x, y}; }

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }

    float magnitude() const;
    // Skips the square root, so a length is best compared through it against the squared limit, as
    // == does with 1e-10 for 0.00001.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Zero is not checked: dividing by 0 gives infinities or NaN, not an error.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // Equal when the difference is shorter than 0.00001.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
// Lets the factor stand on the left, as in 2 * v, and forwards to the member so that both orders
// give the same result.
inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Left implicit, so a Vector2 can be passed wherever a Vector3 is taken and lands on z = 0.
    // The way back drops z and must be written out as a cast.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    explicit Vector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
    glm::vec3 glm() const { return {x, y, z}; }
    explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    // With right at +X and up at +Y, a forward of +Z makes the axes left-handed.
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const;
    // Index 0 is x, 1 is y and whatever else is z, so an index out of range gives z instead of
    // failing. The writable form below does the same.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Equal when the difference is shorter than 0.00001.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments matters, as swapping them flips the sign. Cross(up, forward) has
    // x = 1 * 1 - 0 * 0 = 1 and the rest 0, which is right. Parallel inputs give zero.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Factor clamped to 0..1.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // A factor outside 0..1 runs past the ends: between x = 0 and x = 10, t = 1.5 gives 15.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // What is left after taking away the part along the normal lies in the plane: (1, 2, 3)
    // without its upward part (0, 2, 0) is (1, 0, 3).
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    // Unsigned angle in degrees between the two directions.
    static float Angle(Vector3 from, Vector3 to);
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
};
inline constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

std::ostream& operator<<(std::ostream& os, Vector2 v);
std::ostream& operator<<(std::ostream& os, Vector3 v);

} // namespace engine
