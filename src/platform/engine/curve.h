#pragma once

#include <vector>

namespace rb::engine {

// One key of a Curve. Tangents are slopes (value per unit of time) on either side of the key.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A keyframed float function of time: cubic Hermite between neighbouring keys, held at the first
// and last key's value outside their range. An empty curve is 0 everywhere.
class Curve {
public:
  Curve() = default;
  // Keys in any order; they are kept sorted by time.
  explicit Curve(std::vector<Keyframe> keys);

  // Two keys with flat tangents: a smooth step from (t0, v0) to (t1, v1).
  static Curve easeInOut(float t0, float v0, float t1, float v1);

  // Inserts a key after any keys at the same time.
  void addKey(Keyframe key);
  float evaluate(float t) const;
  // 0 for an empty curve.
  float lastKeyTime() const;
  const std::vector<Keyframe>& keys() const { return keys_; }

private:
  std::vector<Keyframe> keys_;
};

} // namespace rb::engine
