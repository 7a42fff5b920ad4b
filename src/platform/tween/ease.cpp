/*
 * Computes the easing curves from a progress value that is clamped first. The power and bounce
 * families share helpers, and the other curves are written out in their own cases. In-out curves
 * join two half-size pieces that meet at 0.5 in the middle.
 */
#include "platform/tween/ease.h"

#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {
namespace {

float powIn(float t, float p) { return std::pow(t, p); }
// The in curve turned about the centre: for p = 2, t = 0.5 gives 0.75 where powIn gives 0.25.
float powOut(float t, float p) { return 1 - std::pow(1 - t, p); }
float powInOut(float t, float p) {
  return t < 0.5f ? std::pow(2.0f, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

// Four parabolas that each reach 1 where they meet, because n equals d * d. Each later piece
// shifts t to its own middle and adds the height of its lowest point: the second spans 1 / d to 2
// / d, dips to 0.75 and rises by 0.25 at both edges. Changing one constant alone breaks the joins.
float bounceOut(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

} // namespace

float ease(Ease type, float t) {
  // The exact tests against 0 and 1 below and the square roots of the circular curves rely on this
  // range.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (type) {
  case Ease::Linear: return t;
  case Ease::InSine: return 1 - std::cos(t * kPi / 2);
  case Ease::OutSine: return std::sin(t * kPi / 2);
  case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
  case Ease::InQuad: return powIn(t, 2);
  case Ease::OutQuad: return powOut(t, 2);
  case Ease::InOutQuad: return powInOut(t, 2);
  case Ease::InCubic: return powIn(t, 3);
  case Ease::OutCubic: return powOut(t, 3);
  case Ease::InOutCubic: return powInOut(t, 3);
  case Ease::InQuart: return powIn(t, 4);
  case Ease::OutQuart: return powOut(t, 4);
  case Ease::InOutQuart: return powInOut(t, 4);
  case Ease::InQuint: return powIn(t, 5);
  case Ease::OutQuint: return powOut(t, 5);
  case Ease::InOutQuint: return powInOut(t, 5);
  // The exponential curves only approach their ends, so the ends are pinned.
  case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
  case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
  case Ease::InOutExpo:
    if (t == 0 || t == 1) return t;
    return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
  case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
  case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
  case Ease::InOutCirc:
    return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
  // Dips below 0 before it rises: t = 0.5 gives about -0.088.
  case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
  case Ease::OutBack: {
    float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
  }
  case Ease::InOutBack: {
    // Stretches each half to a full pass; both formulas give 0.5 at t = 0.5, so the curve has no
    // jump there.
    float u = 2 * t;
    if (t < 0.5f) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
    u -= 2;
    return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
  }
  case Ease::InElastic:
    // The formula alone would start at about -0.0005 instead of 0.
    if (t == 0 || t == 1) return t;
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
  case Ease::OutElastic:
    if (t == 0 || t == 1) return t;
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
  case Ease::InOutElastic: {
    if (t == 0 || t == 1) return t;
    float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
    return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * s) / 2 : std::pow(2.0f, -20 * t + 10) * s / 2 + 1;
  }
  // The bounce run backwards and upside down, so the small hops come first.
  case Ease::InBounce: return 1 - bounceOut(1 - t);
  case Ease::OutBounce: return bounceOut(t);
  case Ease::InOutBounce: return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
  // A damped oscillation about the end value whose phase puts it on the end value at t = 1.
  case Ease::Spring: return 1 - std::cos(t * kPi * 4.5f) * std::exp(-6 * t);
  }
  // Reached only by a value that is no named enumerator, which then eases linearly.
  return t;
}

} // namespace rb::engine
