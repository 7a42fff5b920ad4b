#pragma once

#include "platform/engine/component.h"

#include <memory>

namespace rb {

// Lets a scene event (a tween's end, a button) remove the object it sits on.
class DestroyMe : public engine::Component {
public:
  void ItsDestroyTime();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb
