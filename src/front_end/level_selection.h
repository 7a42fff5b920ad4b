#pragma once

#include "game_flow/ui_screen.h"
#include "platform/engine/scene_object.h"

#include <vector>

namespace rb {

// One button per level, each with its lock overlay and earned stars; an unlocked level's button
// starts that level.
class LevelSelection : public UIScreen {
public:
  // Index 0 is level 1. Each button's lock overlay is its child at position 2, and its star images
  // are the children of its child named "Stars", first earned star first.
  std::vector<engine::Ref<engine::SceneObject>> locks;

  static constexpr std::size_t kLockChild = 2;
  static constexpr const char* kStarsChild = "Stars";

  // `level` counts from 1. A level beyond the stored unlocked one only clicks.
  void OnLevelButton(int level);
  void OnBackButton();

protected:
  // Locks and stars are applied at every showing; they are only ever removed and added.
  void onActivate() override;

private:
  void unlock(std::size_t button);
  void showStars(std::size_t button, int stars);
};

} // namespace rb
