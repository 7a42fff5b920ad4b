#include "effects/generate_coin.h"

#include "effects/actor.h"
#include "platform/engine/world.h"
#include "platform/resources/resource_system.h"

#include <algorithm>
#include <string>

namespace rb {

namespace {

constexpr float kFlight = 1; // (s) from the touch point to the target

bool pointerPressedThisFrame(const engine::InputState& in) {
  const auto& events = in.pointerEvents();
  return std::any_of(events.begin(), events.end(),
                     [](const engine::PointerEvent& e) { return e.kind == engine::PointerEvent::Kind::Press; });
}

} // namespace

void GenerateCoin::onFrame() {
  if (!pointerPressedThisFrame(world().input())) return;
  launchCoin();
  UpdateScore();
}

// A tap without a coin or a target still counts: the score is the number of taps.
void GenerateCoin::launchCoin() {
  engine::World& w = world();
  engine::SceneObject* target = Target.get();
  if (!target) {
    w.log().warning("GenerateCoin on '" + object().name() + "' has no Target: no coin flies");
    return;
  }
  auto* resources = w.system<engine::ResourceSystem>();
  if (!resources) {
    w.log().warning("GenerateCoin on '" + object().name() + "': there are no resources to load \"coin\" from");
    return;
  }
  engine::SceneObject* coinTemplate = resources->loadTemplate(w, "coin");
  if (!coinTemplate) return;

  engine::SceneObject& coin = w.instantiate(*coinTemplate);
  // Parented first: a UI coin's flight is aimed through the boxes it flies in.
  coin.setParent(&object(), false);
  const engine::Vec2 pointer = w.input().pointerPosition();
  coin.addComponent<Quorvo::Actor::Actor>().DoPositionTween({pointer.x, pointer.y, 0}, target->transform().position(),
                                                            kFlight, 0, engine::Ease::InExpo);
}

void GenerateCoin::UpdateScore() {
  ++_score;
  if (engine::Text* score = Score.get()) score->text = '{' + std::to_string(_score) + '}';
}

} // namespace rb
