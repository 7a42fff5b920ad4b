/*
 * Builds, converts and interpolates rotations on top of the header's vector helpers. Angles cross
 * the interface in degrees and become radians only around the trigonometric calls. The Euler code
 * depends on itself in both directions: euler composes three axisAngle turns, and eulerAngles
 * calls euler again to separate out the roll, so the order of the turns must change in both
 * together.
 */
#include "platform/engine/math.h"

namespace rb::engine {

Quat Quat::axisAngle(Vec3 axis, float degrees) {
  Vec3 n = axis.normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  // Half the angle goes in because rotating a vector applies the quaternion twice: 90 degrees
  // about up gives (0, 0.707, 0, 0.707).
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float pitchDeg, float yawDeg, float rollDeg) {
  // Applied roll first, then pitch, then yaw: q = yaw * pitch * roll.
  return axisAngle(Vec3::up(), yawDeg) * axisAngle(Vec3::right(), pitchDeg) * axisAngle(Vec3::forward(), rollDeg);
}

Quat Quat::normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-12f) return identity();
  return {x / len, y / len, z / len, w / len};
}

namespace {
float wrapDegrees(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which must become 0 to stay in
  // [0, 360).
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
} // namespace

Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): read pitch from the rotated forward axis, yaw from its ground projection,
  // roll from the rotated up axis.
  Quat q = normalized();
  Vec3 f = q * Vec3::forward();
  // Positive pitch tips forward downwards, hence the minus. Rounding can push f.y just past 1,
  // where asin would return NaN.
  float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
  float yaw;
  float roll;
  if (std::abs(f.y) < 0.9999f) {
    yaw = std::atan2(f.x, f.z);
    Quat noRoll = Quat::euler(pitch * kRadToDeg, yaw * kRadToDeg, 0);
    Vec3 up = q * Vec3::up();
    Vec3 localUp = noRoll.inverse() * up;
    // With yaw and pitch undone only a turn about forward is left, which takes up to (-sin roll,
    // cos roll, 0).
    roll = std::atan2(-localUp.x, localUp.y);
  } else {
    // Looking straight up or down: fold roll into yaw.
    Vec3 r = q * Vec3::right();
    // Forward has no usable ground projection here, but right stays level under pitch, so yaw is
    // read from it.
    yaw = std::atan2(-r.z, r.x);
    roll = 0;
  }
  return {wrapDegrees(pitch * kRadToDeg), wrapDegrees(yaw * kRadToDeg), wrapDegrees(roll * kRadToDeg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.lengthSquared() < 1e-12f) return identity();
  Vec3 r = cross(up, f);
  if (r.lengthSquared() < 1e-12f) {
    // Up parallel to forward: any perpendicular right axis will do.
    r = cross(std::abs(f.y) < 0.9f ? Vec3::up() : Vec3::right(), f);
  }
  r = r.normalized();
  // Recomputed from f and r, so the up hint need not be perpendicular to forward.
  Vec3 u = cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch takes the root for a component that is not close to zero, and s is four times that
  // component, so the divisions stay well conditioned. For the identity the trace is 3, s is 4 and
  // w is 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float angleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Quat slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Negating b keeps its rotation but makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero and the division below loses precision,
  // so blend linearly and renormalize.
  if (d > 0.9995f) {
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Turns the direction and blends the length separately: halfway from (1, 0, 0) to (0, 0, 3) is 45
// degrees round with length 2. Vectors of almost no length have no direction, so they fall back to
// lerp.
Vec3 slerp(Vec3 a, Vec3 b, float t) {
  float la = a.length();
  float lb = b.length();
  if (la < 1e-9f || lb < 1e-9f) return lerp(a, b, t);
  Vec3 na = a / la;
  Vec3 nb = b / lb;
  float d = std::clamp(dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(d) * t;
  // The part of nb perpendicular to na; it vanishes when the two are parallel or opposite.
  Vec3 rel = nb - na * d;
  float len = la + (lb - la) * t;
  if (rel.lengthSquared() < 1e-12f) {
    if (d > 0) return na * len;
    // Opposite vectors: turn about any perpendicular axis.
    Vec3 axis = cross(na, std::abs(na.y) < 0.9f ? Vec3::up() : Vec3::right()).normalized();
    return (Quat::axisAngle(axis, theta * kRadToDeg) * na) * len;
  }
  rel = rel.normalized();
  return (na * std::cos(theta) + rel * std::sin(theta)) * len;
}

} // namespace rb::engine
