/*
 * Colours the cars: a player's car wears a paint from its own list, and an opponent wears the
 * strong colour farthest from that paint. The store holds only an index, so the list is rebuilt
 * from ownColor and its size passed to storedPaint before anything is looked up. CarPaint applies
 * the stored index on activation, and nextPaint advances, stores and wears it. OpponentPaint takes
 * storedColor from the chosen car and hands it to contrastingPaint.
 */
#include "front_end/car_paint.h"

#include "game_base/app_constants.h"
#include "game_base/preferences.h"
#include "game_flow/game_manager.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace rb {

namespace {

constexpr std::array<engine::Color, 5> kShopPaints = {{
    {0.78f, 0.06f, 0.06f, 1}, // red
    {0.08f, 0.25f, 0.85f, 1}, // blue
    {0.97f, 0.82f, 0.08f, 1}, // yellow
    {0.94f, 0.94f, 0.94f, 1}, // white
    {0.06f, 0.06f, 0.07f, 1}, // black
}};

// Below this summed difference of the three channels a paint reads as the car's own colour.
constexpr float kClearlyDifferent = 0.45f;

// Sums plain channel gaps without regard to how the eye weighs them, which is enough to drop
// near-duplicates from the shop list; alpha is ignored. An own colour of 0.8 grey is 3 * 0.14 =
// 0.42 from the shop's white, under the threshold, so that white is left out.
float difference(engine::Color x, engine::Color y) {
  return std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b);
}

// Bright enough to read on dark levels, saturated enough to read on pale ones; white for the
// darkest paints.
constexpr std::array<engine::Color, 8> kOpponentPaints = {{
    {0.92f, 0.1f, 0.08f, 1},  // red
    {1.0f, 0.5f, 0.02f, 1},   // orange
    {1.0f, 0.9f, 0.05f, 1},   // yellow
    {0.15f, 0.85f, 0.2f, 1},  // green
    {0.05f, 0.8f, 0.95f, 1},  // cyan
    {0.12f, 0.3f, 1.0f, 1},   // blue
    {0.9f, 0.12f, 0.85f, 1},  // magenta
    {0.96f, 0.96f, 0.96f, 1}, // white
}};

// Undoes the sRGB curve, since the matrices in oklab expect linear light: 0.5 becomes about 0.214.
// The clamp keeps out-of-range channels from reaching pow.
float linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Oklab: lightness and two opponent axes, from the colour as sRGB.
engine::Vec3 oklab(engine::Color c) {
  const float r = linear(c.r), g = linear(c.g), b = linear(c.b);
  // Each row's weights add up to 1, so white gives l = m = s = 1, and the rows below turn that
  // into lightness 1 with both colour axes at about 0.
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

} // namespace

float seenDifference(engine::Color a, engine::Color b) { return (oklab(a) - oklab(b)).length(); }

engine::Color contrastingPaint(engine::Color player) {
  engine::Color best = kOpponentPaints[0];
  // Starts below any possible distance, so the first candidate is always taken; the strict
  // comparison then keeps the earlier of two equal ones.
  float farthest = -1;
  for (engine::Color c : kOpponentPaints) {
    const float d = seenDifference(c, player);
    if (d > farthest) {
      farthest = d;
      best = c;
    }
  }
  return best;
}

std::vector<engine::Color> paintsFor(engine::Color own) {
  // The own colour goes in unconditionally, so the list is never empty: index 0 is always valid
  // and nextPaint never takes a remainder by zero.
  std::vector<engine::Color> paints{own};
  for (engine::Color p : kShopPaints) {
    if (difference(p, own) >= kClearlyDifferent) paints.push_back(p);
  }
  return paints;
}

int storedPaint(const StoredValues& values, int carNumber, std::size_t paintCount) {
  const int stored = values.carPaint(carNumber);
  // The cast turns a negative value into a huge one, so this single comparison rejects both -1 and
  // an index past the end.
  return static_cast<std::size_t>(stored) < paintCount ? stored : 0;
}

// Reads the store rather than shown_, which stays 0 until this car has been activated, so an
// opponent can ask before the player's car appears.
engine::Color CarPaint::storedColor() {
  const std::vector<engine::Color> paints = paintsFor(ownColor);
  return paints[static_cast<std::size_t>(storedPaint(StoredValues(world()), carNumber, paints.size()))];
}

void CarPaint::onActivate() { wear(storedPaint(StoredValues(world()), carNumber, paintsFor(ownColor).size())); }

void CarPaint::nextPaint() {
  const std::size_t count = paintsFor(ownColor).size();
  // With five paints, index 4 wraps to 0; a stored index outside the list counts as 0 and so moves
  // on to 1.
  const int next =
      static_cast<int>((static_cast<std::size_t>(storedPaint(StoredValues(world()), carNumber, count)) + 1) % count);
  world().store().setInt(AppConstants::carPaintKey(carNumber), next);
  wear(next);
}

// Expects an index already checked against this car's list. shown_ changes only once the paint is
// really on the renderer.
void CarPaint::wear(int paint) {
  auto* body = object().getComponent<engine::Renderer>();
  if (!body) {
    world().log().warning("car " + std::to_string(carNumber) + "'s paint has no renderer to show on (" +
                          object().name() + "); it keeps its look");
    return;
  }
  const engine::Color color = paintsFor(ownColor)[static_cast<std::size_t>(paint)];
  const std::string name = body->material ? body->material->name : object().name();
  // The material is const, so a new one replaces it instead of being edited; only the name is
  // carried over, and settings other than name and colour take their defaults.
  body->material = std::make_shared<const engine::Material>(engine::Material{name, color});
  shown_ = paint;
}

void OpponentPaint::onActivate() {
  const GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  auto* body = object().getComponent<engine::Renderer>();
  // Car numbers start at 1. A selectedVehicle of 0 wraps round to a huge index, which the size
  // test on the next line turns into no car.
  const std::size_t index = static_cast<std::size_t>(gm->selectedVehicle) - 1;
  CarPaint* player = index < playerCars.size() ? playerCars[index].get() : nullptr;
  if (!body || !player) {
    world().log().warning("opponent " + object().name() + " cannot be painted against car " +
                          std::to_string(gm->selectedVehicle) + " (" + (body ? "no such car" : "it has no renderer") +
                          "); it keeps its own colour");
    return;
  }
  const engine::Color colour = contrastingPaint(player->storedColor());
  const std::string name = body->material ? body->material->name : object().name();
  body->material = std::make_shared<const engine::Material>(engine::Material{name, colour});
  if (engine::Renderer* m = marker.get()) {
    m->material =
        std::make_shared<const engine::Material>(engine::Material{"marker", colour, engine::Surface::Plain, true});
  }
}

} // namespace rb
