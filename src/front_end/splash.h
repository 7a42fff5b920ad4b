#pragma once

#include "platform/engine/component.h"

namespace rb {

// The splash scene's only behaviour: after a while it moves on to the next scene in build order.
class Splash : public engine::Component {
public:
  static constexpr double kSeconds = 3.5;

protected:
  void onFirstFrame() override;

private:
  engine::Routine moveOn();
};

} // namespace rb
