#pragma once

#include "game_base/preferences.h"
#include "platform/engine/component.h"
#include "platform/ui/ui_types.h"

#include <memory>
#include <vector>

namespace rb {

// The paints one car can wear, in the order Paint steps through them: its own colour first, then
// each of the shop's paints that is clearly different from it, so that no press seems to do nothing.
std::vector<engine::Color> paintsFor(engine::Color own);

// The stored paint of a car as an index into its paints; an absent key, or one holding an index
// outside them, is its own colour (0).
int storedPaint(const StoredValues& stored, int carNumber, std::size_t paintCount);

// Sits on a car body (display car or player car) and dresses its renderer in the car's stored paint
// each time it comes on screen.
class CarPaint : public engine::Component {
public:
  int carNumber = 1;      // as in the game state's selectedVehicle
  engine::Color ownColor; // the car's colour from the roster

  // The next paint in the car's list, stored and worn at once; after the last, its own colour again.
  void nextPaint();
  int shownPaint() const { return shown_; }

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override;

private:
  void wear(int paint);

  int shown_ = 0;
};

} // namespace rb
