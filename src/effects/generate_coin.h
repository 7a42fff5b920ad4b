#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"

#include <cstdint>
#include <memory>

namespace rb {

// A tap anywhere launches a copy of the resource "coin" from the touch point to Target and counts
// the Score up by one. The touch point and the target's position are screen points; a coin that is
// a UI object flies its box's pivot between them. What a coin does once it has arrived is up to
// the coin.
class GenerateCoin : public engine::Component {
public:
  engine::Ref<engine::SceneObject> Target;
  engine::Ref<engine::Text> Score;

  GenerateCoin() = default;
  GenerateCoin(const GenerateCoin& o) : Component(o), Target(o.Target), Score(o.Score), _score(o._score) {}

  // Adds one and shows it as "{n}".
  void UpdateScore();
  std::int32_t score() const { return _score; }

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(Target);
    remap(Score);
  }

protected:
  void onFrame() override;

private:
  void launchCoin();

  std::int32_t _score = 5;
};

} // namespace rb
