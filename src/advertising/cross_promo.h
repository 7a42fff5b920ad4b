#pragma once

#include "platform/engine/component.h"

#include <string>

namespace rb {

// The cross-promotion panel: each button opens the store page of one of the maker's other games.
class CrossPromo : public engine::Component {
public:
  std::string promoAAddress, promoBAddress, promoCAddress;

  void OpenPromoA();
  void OpenPromoB();
  void OpenPromoC();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb
