/*
 * Keeps keys sorted by time and blends between the two that surround a given time. The constructor
 * and addKey both keep the order that evaluate's end checks and binary search depend on.
 */
#include "platform/engine/curve.h"

#include <algorithm>

namespace rb::engine {

namespace {
bool earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
} // namespace

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep their given order, just as addKey places a new key after
  // its equals.
  std::stable_sort(keys_.begin(), keys_.end(), earlier);
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
  return Curve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

void Curve::addKey(Keyframe key) { keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key, earlier), key); }

float Curve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // Here front().time < t < back().time, so the segment [k0, k1) has a positive length.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{t, 0, 0, 0}, earlier);
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  float dt = k1.time - k0.time;
  float s = (t - k0.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are per unit of time but s runs from 0 to 1, so dt rescales them. With flat tangents,
  // s = 0.5 gives h00 = h01 = 0.5, the midpoint.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

float Curve::lastKeyTime() const { return keys_.empty() ? 0 : keys_.back().time; }

} // namespace rb::engine
