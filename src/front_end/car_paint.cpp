#include "front_end/car_paint.h"

#include "game_base/app_constants.h"
#include "game_base/preferences.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"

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

float difference(engine::Color x, engine::Color y) {
  return std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b);
}

} // namespace

std::vector<engine::Color> paintsFor(engine::Color own) {
  std::vector<engine::Color> paints{own};
  for (engine::Color p : kShopPaints) {
    if (difference(p, own) >= kClearlyDifferent) paints.push_back(p);
  }
  return paints;
}

int storedPaint(const StoredValues& values, int carNumber, std::size_t paintCount) {
  const int stored = values.carPaint(carNumber);
  return static_cast<std::size_t>(stored) < paintCount ? stored : 0;
}

void CarPaint::onActivate() { wear(storedPaint(StoredValues(world()), carNumber, paintsFor(ownColor).size())); }

void CarPaint::nextPaint() {
  const std::size_t count = paintsFor(ownColor).size();
  const int next =
      static_cast<int>((static_cast<std::size_t>(storedPaint(StoredValues(world()), carNumber, count)) + 1) % count);
  world().store().setInt(AppConstants::carPaintKey(carNumber), next);
  wear(next);
}

void CarPaint::wear(int paint) {
  auto* body = object().getComponent<engine::Renderer>();
  if (!body) {
    world().log().warning("car " + std::to_string(carNumber) + "'s paint has no renderer to show on (" +
                          object().name() + "); it keeps its look");
    return;
  }
  const engine::Color color = paintsFor(ownColor)[static_cast<std::size_t>(paint)];
  const std::string name = body->material ? body->material->name : object().name();
  body->material = std::make_shared<const engine::Material>(engine::Material{name, color});
  shown_ = paint;
}

} // namespace rb
