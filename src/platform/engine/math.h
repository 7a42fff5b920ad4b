/*
 * Supplies the value types and small inline operations that the rotation code in math.cpp is built
 * from. Vectors and quaternions are plain aggregates passed by value, so operators return new
 * values and only the compound assignments modify their operand. Equality compares components
 * exactly, with no tolerance. Quaternion operations assume unit length and do not check it.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace rb::engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }

  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend constexpr bool operator==(Vec3, Vec3) = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float lengthSquared() const { return x * x + y * y + z * z; }
  // A length of 1e-9 or less gives the zero vector instead of a division by almost nothing, so
  // callers that need a unit result must test for it, as lookRotation does.
  Vec3 normalized() const {
    float len = length();
    return len > 1e-9f ? *this / len : Vec3{};
  }
};

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Operand order sets the sign: cross(up, forward) is right, and cross(forward, right) is up.
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Multiplies component by component; use operator* for a single factor.
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped, so values outside 0 to 1 extrapolate past a or b.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// Unit quaternion; Euler angles follow the convention Z, then X, then Y (roll, pitch, yaw) in degrees,
// with +Y up, +Z forward and +X right in a left-handed frame, as the game's scene data expects.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  static Quat axisAngle(Vec3 axis, float degrees);
  static Quat euler(float pitchDeg, float yawDeg, float rollDeg);
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
  // Rotation whose forward (+Z) looks along `forward` with `up` as the up hint.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

  // Pitch comes from an arcsine, so it lies within 90 degrees of level, and other inputs return as
  // an equivalent triple: euler(100, 0, 0) reads back as about (80, 180, 180).
  Vec3 eulerAngles() const; // degrees, each in [0, 360)
  // This is the conjugate, which equals the inverse only at unit length.
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;

  // The right operand applies first: (a * b) * v equals a * (b * v), up to rounding.
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Expands q * v * inverse(q) without building a matrix. For 90 degrees about up and v = forward,
  // t is (1.414, 0, 0) and the sum is (1, 0, 0), which is right.
  friend Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
  }
  // q and -q compare unequal though they rotate alike; angleBetween treats them as the same.
  friend constexpr bool operator==(Quat, Quat) = default;
};

float angleBetween(Quat a, Quat b); // degrees
Quat slerp(Quat a, Quat b, float t);
Vec3 slerp(Vec3 a, Vec3 b, float t);

} // namespace rb::engine
