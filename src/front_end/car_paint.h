#pragma once

#include "game_base/preferences.h"
#include "platform/engine/component.h"
#include "platform/render/renderer.h"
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

// Of the strong colours an opponent can wear, the one that stands out most against `player`: the
// farthest from it in a space where equal steps look about equally far apart (the first on a tie).
engine::Color contrastingPaint(engine::Color player);

// How far apart two colours look: 0 for the same, about 1 from black to white.
float seenDifference(engine::Color a, engine::Color b);

// Sits on a car body (display car or player car) and dresses its renderer in the car's stored paint
// each time it comes on screen.
class CarPaint : public engine::Component {
public:
  int carNumber = 1;      // as in the game state's selectedVehicle
  engine::Color ownColor; // the car's colour from the roster

  // The next paint in the car's list, stored and worn at once; after the last, its own colour again.
  void nextPaint();
  int shownPaint() const { return shown_; }
  // The paint the car wears from the stored choice, whether or not it is on screen yet.
  engine::Color storedColor();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override;

private:
  void wear(int paint);

  int shown_ = 0;
};

// Sits on an opponent's car (fight enemy, race rival) and paints it and its marker, each time it
// comes into play, in the colour that stands out most against the paint of the player's chosen car.
class OpponentPaint : public engine::Component {
public:
  std::vector<engine::Ref<CarPaint>> playerCars; // by car number, from 1
  engine::Ref<engine::Renderer> marker;          // may be empty

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    for (auto& car : playerCars) remap(car);
    remap(marker);
  }

protected:
  // Without a game state (a bare scene) the car keeps its own colour.
  void onActivate() override;
};

} // namespace rb
