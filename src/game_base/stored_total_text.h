#pragma once

#include "platform/engine/component.h"

namespace rb {

namespace engine {
class World;
}

// Sits on a text control and keeps it showing one stored total: refreshed each time the text comes
// on screen, and when a writer of that total says it has changed. Nothing is read per frame.
class StoredTotalText : public engine::Component {
public:
  enum class Total { Score, Stars };

  Total total = Total::Score;

  // Every total text now on screen reads the store again: for whoever has just written a total.
  static void refreshShown(engine::World& world);

  void refresh();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override;
  // Again at the first frame: a text up when the scene is built would otherwise show the store as it
  // was before the first run's defaults and anything else written before that frame.
  void onFirstFrame() override;
};

} // namespace rb
